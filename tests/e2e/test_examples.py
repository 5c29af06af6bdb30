import os
import sys
import unittest

from harness import TempFolderTest, program

SOURCE = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = [("--vc", "vicecity-american.txt", "vicecity/text/american.gxt"),
            ("--vc", "vicecity-french.txt", "vicecity/text/french.gxt"),
            ("--g3", "gta3-american.txt", "gta3/text/american.gxt")]


class ExamplesTest(TempFolderTest):
    def test_bundled_gxt_files_are_what_the_writer_makes_of_their_sources(self):
        for layout, source, bundled in EXAMPLES:
            with self.subTest(bundled=bundled):
                made = self.path("made.gxt")
                result = self.run_program([program("gxt-make"), layout,
                                           os.path.join(SOURCE, "examples", "sources", source), made])
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(SOURCE, "examples", bundled), "rb") as f:
                    self.assertEqual(self.read("made.gxt"), f.read())

    def test_gxt_make_reads_what_gxt_dump_prints(self):
        text = b"MAIN\tA\tcaf\\u00E9 \\u005C\\u0100\nMISSION\tM1\tx\n"
        self.write("in.txt", text)
        made = self.run_program([program("gxt-make"), "--vc", self.path("in.txt"), self.path("out.gxt")])
        self.assertEqual(made.returncode, 0, made.stderr)
        dumped = self.run_program([program("gxt-dump"), self.path("out.gxt")])
        self.assertEqual(dumped.stdout, text)

    def test_gxt_make_refuses_malformed_lines(self):
        for bad, problem in ((b"MAIN\tonly two fields\n", b"expected TABLE<TAB>KEY<TAB>TEXT"),
                             (b"MAIN\tK\tbad \\u12\n", b'column 12: "\\u12" is cut short'),
                             (b"MAIN\tK\t\\x0041\n", b'column 8: a backslash begins \\uXXXX, and "\\x" is none')):
            with self.subTest(bad=bad):
                self.write("in.txt", bad)
                made = self.run_program([program("gxt-make"), "--g3", self.path("in.txt"), self.path("out.gxt")])
                self.assertEqual(made.returncode, 1)
                self.assertIn(b"/in.txt:1: " + problem, made.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
