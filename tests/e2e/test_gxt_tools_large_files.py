"""gxt-dump and gxt-make on files large enough to be mapped rather than read, and read and
written on several threads: the same lines and the same file as through the standard streams,
also when gxt-make's output overwrites its own input."""
import subprocess
import sys
import time
import unittest

from gxt_files import game_multi_file
from harness import TempFolderTest, program

WORDS = ["harbour", "taxi", "caf\u00e9", "back\\slash", "tab\there", "line\u000dend", "\u0101", "done"]


def large_file():
    """Over 4 MiB of GXT and over 2 MB of dump, with texts that need escapes and glyphs."""
    def words(count):
        return [(b"K%05d" % i, " ".join(WORDS[(i + k) % len(WORDS)] for k in range(9))) for i in range(count)]
    other = [(b"M%04d" % i, "mission %d \u00fc" % i) for i in range(500)]
    return game_multi_file([(b"MAIN", words(16000)), (b"T1", other), (b"T2", words(12000)), (b"T3", words(12000))])


def undrawn_warnings(name, lines):
    """What gxt-make says of a dump of large_file, every line of which holds units the font
    does not draw (Latin-1, controls, a 16-bit unit): the first ten lines, then a count."""
    return b"".join(b"%s:%d:" % (name, line) for line in range(1, 11)), \
        b"%s: warning: %d more lines hold units that gta vice city's European font does not draw\n" % (name, lines - 10)


class LargeFilesTest(TempFolderTest):
    def tool(self, name, *args, stdin=b"", stdin_file=None, warned=None, noted=None):
        """The tool's output; its standard input `stdin`, or the file `stdin_file` itself."""
        if stdin_file:
            with open(self.path(stdin_file), "rb") as given:
                result = subprocess.run([program(name), *args], cwd=self.dir, stdin=given, capture_output=True,
                                        timeout=120)
        else:
            result = subprocess.run([program(name), *args], cwd=self.dir, input=stdin, capture_output=True,
                                    timeout=120)
        if noted is not None and "--utf8" in args:
            # Latin-1 letters and a 16-bit unit: said once, from the first table.
            self.assertEqual((result.returncode, result.stderr), (0, noted + b": the texts use codes that gta vice city's "
                             b"European font does not draw (0xE9 first, in table MAIN, key K00000): the file may be of "
                             b"a release with a font of its own, which --glyphs=FILE prints through its table\n"), args)
        elif warned is None:
            self.assertEqual((result.returncode, result.stderr), (0, b""), args)
        else:
            # The lines that warn come in the input's order, whatever stretch read them.
            starts, count = undrawn_warnings(warned, 40500)
            self.assertEqual(result.returncode, 0, args)
            lines = result.stderr.split(b"\n")
            self.assertEqual(b"".join(line[:line.index(b":", len(warned) + 1) + 1] for line in lines[:10]), starts)
            self.assertEqual(lines[10] + b"\n", count)
            self.assertEqual(lines[11:], [b""])
        return result.stdout

    def test_round_trip_through_files_and_streams(self):
        original = large_file()
        self.assertGreater(len(original), 4 << 20)
        self.write("in.gxt", original)
        for options in ([], ["--utf8"]):
            with self.subTest(options=options):
                dump = self.tool("gxt-dump", *options, "in.gxt", noted=b"in.gxt")
                self.assertGreater(len(dump), 1 << 20)
                self.assertEqual(self.tool("gxt-dump", *options, "-", stdin=original, noted=b"standard input"), dump)
                self.assertEqual(dump.count(b"\n"), 40500)
                self.write("dump.txt", dump)
                self.assertEqual(self.tool("gxt-make", *options, "--vc", "dump.txt", "-", warned=b"dump.txt"), original)
                self.assertEqual(self.tool("gxt-make", *options, "--vc", "-", "-", stdin=dump,
                                           warned=b"standard input"), original)
                # Standard input that is a file is mapped as a named one, also where it is the output.
                self.assertEqual(self.tool("gxt-make", *options, "--vc", "-", "-", stdin_file="dump.txt",
                                           warned=b"standard input"), original)
                # Never over its own input: refused, the dump left as it was.
                over = self.run_program([program("gxt-make"), *options, "--vc", "dump.txt", "dump.txt"])
                self.assertEqual((over.returncode, over.stderr),
                                 (1, b"dump.txt: not written: it is dump.txt, which this run reads\n"))
                self.assertEqual(self.read("dump.txt"), dump)

    def test_tables_whose_rows_take_turns_make_the_same_file(self):
        # 64 tables of 16,000 rows, first one table after the other, then each row of a
        # table in turn with one of each other table, in every stretch the dump is read in.
        tables = [[b"%s\tK%05d\tx%d" % (b"T%02d" % t if t else b"MAIN", k, k) for k in range(16000)] for t in range(64)]
        self.write("whole.txt", b"\n".join(row for rows in tables for row in rows) + b"\n")
        self.write("turns.txt", b"\n".join(row for turn in zip(*tables) for row in turn) + b"\n")
        self.assertGreater(len(self.read("turns.txt")), 16 << 20)
        self.tool("gxt-make", "--vc", "whole.txt", "whole.gxt")
        started = time.monotonic()
        self.tool("gxt-make", "--vc", "turns.txt", "turns.gxt")
        # Each table takes its rows in their order, and grows without moving all of them at
        # each turn. A table given just the room of each run of its rows took 27 s here;
        # this takes a quarter of a second, under the sanitizers less than one.
        self.assertLess(time.monotonic() - started, 5.0)
        self.assertEqual(self.read("turns.gxt"), self.read("whole.gxt"))

    def test_a_large_dump_keeps_its_problems_and_their_lines(self):
        original = large_file()
        self.write("in.gxt", original)
        lines = self.tool("gxt-dump", "in.gxt").split(b"\n")
        cases = [
            (lines[:9000] + [b"MAIN\tK00007\tagain"] + lines[9000:], b"9001: key K00007 of table MAIN is given twice, "
                                                                     b"first on line 8"),
            (lines[:12000] + [b"MAIN\tX\tbad \\x"] + lines[12000:], b"12001: column 12: a backslash begins \\uXXXX, "
                                                                  b"and \"\\x\" is none; write a backslash itself as "
                                                                  b"\\u005C"),
            # The dump is read in stretches of about a megabyte: what lies in a later one is
            # numbered and found as in one piece, also where it begins in an earlier one.
            (lines[:40500] + [b"MAIN\tK00007\tagain"], b"40501: key K00007 of table MAIN is given twice, "
                                                         b"first on line 8"),
            (lines[:100] + [b""] * 3 + lines[100:39000] + [b"T3\tno text"] + lines[39000:],
             b"39004: expected TABLE<TAB>KEY<TAB>TEXT"),
            (lines[:39000] + [b"T2\tK00001\tagain"] + lines[39000:40000] + [b"T3\tX\t\\u12"] + lines[40000:],
             b"39001: key K00001 of table T2 is given twice, first on line 16502"),
            (lines[:20000] + [b"T1\tM0001\tagain"] + lines[20000:30000] + [b"MAIN"] + lines[30000:],
             b"20001: key M0001 of table T1 is given twice, first on line 16002"),
        ]
        self.assertGreater(len(b"\n".join(lines)), 2 << 20)
        for dump, problem in cases:
            with self.subTest(problem=problem):
                self.write("dump.txt", b"\n".join(dump))
                made = subprocess.run([program("gxt-make"), "--vc", "dump.txt", "out.gxt"], cwd=self.dir,
                                      capture_output=True, timeout=120)
                self.assertEqual((made.returncode, made.stderr), (1, b"dump.txt:" + problem + b"\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
