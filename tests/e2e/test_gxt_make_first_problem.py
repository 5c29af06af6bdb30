"""gxt-make refuses at the first line that has a problem, whatever kind it is: a key given twice
in one table before a malformed line or a full table, and the other way round."""
import os
import subprocess
import sys
import unittest

from harness import TempFolderTest, program


def rows(table, keys):
    return b"".join(b"%s\t%s\tx\n" % (table, key) for key in keys)


FULL_MAIN = rows(b"MAIN", [b"K%05d" % i for i in range(16383)])  # lines 1 to 16383


class FirstProblemTest(TempFolderTest):
    def test_the_first_line_with_a_problem_is_named(self):
        cases = [
            ("repeat, then a malformed line", b"MAIN\tA\tx\nMAIN\tA\ty\nMAIN\tB\n",
             b"2: key A of table MAIN is given twice, first on line 1"),
            ("malformed line, then a repeat", b"MAIN\tA\tx\nMAIN\tB\nMAIN\tA\ty\n",
             b"2: expected TABLE<TAB>KEY<TAB>TEXT"),
            ("repeat, then a bad escape", b"MAIN\tB\tx\nMAIN\tA\tx\nMAIN\tB\tx\nMAIN\tC\t\\u12\n",
             b"3: key B of table MAIN is given twice, first on line 1"),
            ("bad escape, then a repeat", b"MAIN\tB\tx\nMAIN\tC\t\\u12\nMAIN\tB\tx\n",
             b"2: column 8: \"\\u12\" is cut short: \\u takes four hexadecimal digits"),
            ("keys out of order, the earliest repeat of all tables", rows(b"T1", [b"B", b"A"]) +
             rows(b"MAIN", [b"Z", b"Y", b"Z"]) + rows(b"T1", [b"B"]),
             b"5: key Z of table MAIN is given twice, first on line 3"),
            ("a key three times", rows(b"MAIN", [b"A", b"B", b"A", b"A"]),
             b"3: key A of table MAIN is given twice, first on line 1"),
            ("a table beyond the 128th", b"".join(rows(b"T%03d" % i, [b"A"]) for i in range(129)),
             b"129: more tables or entries than a GXT file holds"),
            ("a repeat before the table beyond the 128th",
             rows(b"T000", [b"A", b"A"]) + b"".join(rows(b"T%03d" % i, [b"A"]) for i in range(1, 129)),
             b"2: key A of table T000 is given twice, first on line 1"),
            ("a full table's new key", FULL_MAIN + rows(b"MAIN", [b"NEW"]),
             b"16384: more tables or entries than a GXT file holds"),
            ("a full table's repeated key", FULL_MAIN + rows(b"MAIN", [b"K00004"]),
             b"16384: key K00004 of table MAIN is given twice, first on line 5"),
            # A name that fills its eight bytes has no end in the file.
            ("a key of eight characters", b"MAIN\tSEVEN77\tx\nMAIN\tEIGHT888\tx\n",
             b"2: a key has at most 7 characters"),
            ("a table name of eight characters", rows(b"MAIN", [b"A"]) + rows(b"LONGTABL", [b"A"]),
             b"2: a table name has 1 to 7 characters"),
            ("no table name", rows(b"MAIN", [b"A"]) + rows(b"", [b"A"]), b"2: a table name has 1 to 7 characters"),
            ("a repeat before a long key", rows(b"MAIN", [b"A", b"A", b"LONGKEY1"]),
             b"2: key A of table MAIN is given twice, first on line 1"),
            ("a repeat before a full table's new key", rows(b"T1", [b"B", b"A", b"B"]) + FULL_MAIN +
             rows(b"MAIN", [b"NEW"]), b"3: key B of table T1 is given twice, first on line 1"),
        ]
        for name, text, problem in cases:
            with self.subTest(name):
                self.write("in.txt", text)
                made = subprocess.run([program("gxt-make"), "--vc", "in.txt", "out.gxt"], cwd=self.dir,
                                      capture_output=True, timeout=60)
                self.assertEqual((made.returncode, made.stderr), (1, b"in.txt:" + problem + b"\n"))

    def test_what_would_make_a_file_that_says_less_or_does_not_load_is_refused(self):
        # Each of these used to be written: a file of no table that no reader takes, a text
        # cut at a zero unit.
        cases = [
            ("--vc", b"", b"in.txt: no line gives a row, and a GXT file needs one"),
            ("--g3", b"\n\n", b"in.txt: no line gives a row, and a GXT file needs one"),
            ("--vc", b"MAIN\tA\tx\x00y\n", b"in.txt:1: a text holds a zero unit, which ends it in the file"),
            ("--g3", b"MAIN\tA\tx\\u0000y\n", b"in.txt:1: a text holds a zero unit, which ends it in the file"),
        ]
        for layout, text, problem in cases:
            with self.subTest(layout=layout, text=text):
                self.write("in.txt", text)
                made = subprocess.run([program("gxt-make"), layout, "in.txt", "out.gxt"], cwd=self.dir,
                                      capture_output=True, timeout=60)
                self.assertEqual((made.returncode, made.stderr), (1, problem + b"\n"))
                self.assertFalse(os.path.exists(self.path("out.gxt")))

    def test_the_same_key_in_two_tables_is_no_repeat(self):
        self.write("in.txt", rows(b"MAIN", [b"B", b"A"]) + rows(b"T1", [b"B", b"A"]) + rows(b"MAIN", [b"C"]))
        made = subprocess.run([program("gxt-make"), "--vc", "in.txt", "out.gxt"], cwd=self.dir, capture_output=True,
                              timeout=60)
        self.assertEqual((made.returncode, made.stderr), (0, b""))
        dumped = subprocess.run([program("gxt-dump"), "out.gxt"], cwd=self.dir, capture_output=True, timeout=60)
        # Each table's texts in the order of its lines.
        self.assertEqual(dumped.stdout, rows(b"MAIN", [b"B", b"A", b"C"]) + rows(b"T1", [b"B", b"A"]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
