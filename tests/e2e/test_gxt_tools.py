"""gxt-dump and gxt-make as pipeline tools: --help, '-' for the standard streams, and the
line and the problem for what gxt-make cannot read."""
import resource
import subprocess
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")]), (b"T1", [(b"K", "x\\y")])])
VC_DUMP = b"MAIN\tA\talpha\nT1\tK\tx\\u005Cy\n"


class GxtToolsTest(TempFolderTest):
    def tool(self, name, *args, stdin=b""):
        return subprocess.run([program(name), *args], cwd=self.dir, input=stdin, capture_output=True, timeout=60)

    def test_help_and_usage_errors(self):
        cases = [
            ("gxt-dump", ["--help"], 0, b"usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\n", b""),
            ("gxt-make", ["--help"], 0, b"usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\n", b""),
            ("gxt-dump", [], 2, b"", b"usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\nTry 'gxt-dump --help'.\n"),
            ("gxt-dump", ["--hlep"], 2, b"", b"usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\nTry 'gxt-dump --help'.\n"),
            ("gxt-dump", ["a.gxt", "b.gxt"], 2, b"", b"usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\nTry 'gxt-dump --help'.\n"),
            ("gxt-make", ["--vc", "in.txt"], 2, b"", b"usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\nTry 'gxt-make --help'.\n"),
            ("gxt-make", ["--sa", "-", "-"], 2, b"", b"usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\nTry 'gxt-make --help'.\n"),
        ]
        for name, args, status, out_start, err in cases:
            with self.subTest(name=name, args=args):
                result = self.tool(name, *args)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stdout.startswith(out_start), result.stdout)
                self.assertEqual(result.stderr, err)
                if status == 0:
                    self.assertIn(b" - ", result.stdout)  # the standard streams are named

    def test_standard_input_without_room_set_aside(self):
        # Where the addresses for the largest input cannot be set aside, a pipe is read all the
        # same. A sanitizer build sets aside far more for itself than such a limit leaves.
        if "asan" in program("gxt-make") or "fuzz" in program("gxt-make"):
            self.skipTest("a sanitizer build needs its own addresses")
        limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        made = subprocess.run([program("gxt-make"), "--vc", "-", "-"], cwd=self.dir, input=VC_DUMP,
                              capture_output=True, timeout=60, preexec_fn=limit)
        self.assertEqual((made.returncode, made.stdout, made.stderr), (0, VC_FILE, b""))

    def test_a_dash_stands_for_the_standard_streams(self):
        dumped = self.tool("gxt-dump", "-", stdin=VC_FILE)
        self.assertEqual((dumped.returncode, dumped.stdout, dumped.stderr), (0, VC_DUMP, b""))
        made = self.tool("gxt-make", "--vc", "-", "-", stdin=VC_DUMP)
        self.assertEqual((made.returncode, made.stdout, made.stderr), (0, VC_FILE, b""))
        self.write("in.txt", VC_DUMP)
        made = self.tool("gxt-make", "--vc", "in.txt", "-")
        self.assertEqual(made.stdout, VC_FILE)
        made = self.tool("gxt-make", "--vc", "-", "out.gxt", stdin=VC_DUMP)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.read("out.gxt"), VC_FILE)
        broken = self.tool("gxt-dump", "-", stdin=b"NOPE1234")
        self.assertEqual(broken.returncode, 1)
        self.assertTrue(broken.stderr.startswith(b"standard input\n\nInvalid GXT file!"), broken.stderr)

    def test_gxt_make_names_the_line_and_the_problem(self):
        cases = [
            (b"MAIN\tA\tok\nMAIN\tB\tx\\q\n", b"2: column 9: a backslash begins \\uXXXX, and \"\\q\" is none; write a "
                                             b"backslash itself as \\u005C"),
            (b"MAIN\tA\tends in \\\n", b"1: column 16: the text ends in a backslash; write a backslash itself as \\u005C"),
            (b"MAIN\tA\t\\u00E\n", b"1: column 8: \"\\u00E\" is cut short: \\u takes four hexadecimal digits"),
            (b"MAIN\tA\t\\u00G9 x\n", b"1: column 8: \"\\u00G9\" is not \\u with four hexadecimal digits"),
            (b"MAIN\tA\tx\nT1\tA\ty\n\nMAIN\tA\tz\n", b"4: key A of table MAIN is given twice, first on line 1"),
            (b"T1\tK\tx\r\nT1\tK\tx\r\n", b"2: key K of table T1 is given twice, first on line 1"),
        ]
        for text, problem in cases:
            with self.subTest(text=text):
                self.write("in.txt", text)
                made = self.tool("gxt-make", "--vc", "in.txt", "out.gxt")
                self.assertEqual((made.returncode, made.stderr), (1, b"in.txt:" + problem + b"\n"))
                piped = self.tool("gxt-make", "--vc", "-", "-", stdin=text)
                self.assertEqual((piped.returncode, piped.stdout, piped.stderr),
                                 (1, b"", b"standard input:" + problem + b"\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
