"""The console program's tools for mod authors and players: --check, --dry-run, --restore."""
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")]), (b"PIZZA", [(b"C", "gamma")])])


def skr(*lines):
    return b"".join(line + b"\r\n" for line in lines)


class ModAuthorToolsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)

    def lingofix(self, *args):
        return self.run_program([program("lingofix"), *args])

    def test_check_reports_each_problem_at_its_line(self):
        cases = [
            ("a clean list", skr(b"950", b"VC", b"american.MAIN.A=new"), [], 0, b"1 file, 1 table, 1 key\n"),
            ("refused lines", skr(b"950", b"VC", b"american.TOOLONG8.K=x", b"american.MAINX.K=y"),
             [b"list.skr:3: error: A table name has 1 to 7 characters.",
              b"list.skr:4: error: gta vice city never finds a table whose name begins with MAIN."], 1, None),
            ("no entries", skr(b"950", b"VC", b"QUIET=1"), [b"list.skr:3: error: the list holds no entries"], 1, None),
            ("warnings only", skr(b"950", b"VC", b"american.MAIN.A=second", b"american.MAIN.A=first",
                                  b"american.MAIN.B=caf\xe9", b"ASK=1", b"american.MAIN.L=" + b"x" * 300),
             [b"list.skr:7: warning: the text has 300 characters; the games show at most 255",
              b"list.skr:5: warning: character 0xE9 is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry "
              b"the games' glyph codes, not Latin-1",
              b"list.skr:6: warning: an option line among the entries is read as an entry",
              b"list.skr:6: warning: skipped: it sorts in front of the first line that names a GXT file",
              b"list.skr:4: warning: replaced by line 3, whose text sorts last"], 0, b"1 file, 1 table, 3 keys, 5 warnings\n"),
        ]
        for name, text, expected, status, summary in cases:
            with self.subTest(name):
                self.write("list.skr", text)
                result = self.lingofix("--check", "list.skr")
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                reported = [line for line in result.stdout.split(b"\n") if line.startswith(b"list.skr:")]
                self.assertEqual(sorted(reported), sorted(expected))
                if summary:
                    self.assertTrue(result.stdout.endswith(summary), result.stdout)
                quiet = self.lingofix("--check", "list.skr", "--quiet")
                self.assertEqual(sorted(quiet.stdout.split(b"\n")[:-1]),
                                 sorted(line for line in expected if b": error: " in line))

    def test_check_against_the_game_folder(self):
        cases = [
            ("counts", skr(b"950", b"VC", b"american.MAIN.A=new", b"american.PIZZA2.K=x"), 0,
             [b"list.skr:4: warning: the new table PIZZA2 goes in front of PIZZA, whose name begins its own, so that "
              b"the game finds it"], b"1 file, 2 tables, 1 key to change, 1 key to add, 1 warning\n"),
            ("a missing file", skr(b"950", b"VC", b"french.MAIN.A=x"), 1,
             [b"list.skr:3: error: game/text/french.gxt does not exist"], None),
            ("the wrong game", skr(b"950", b"G3", b"american.MAIN.A=x"), 1,
             [b"list.skr:3: error: american.gxt is a gta vice city file, the list is for gta 3"], None),
            ("the 91st table", skr(b"950", b"VC", *[b"american.T%03d.K=x" % i for i in range(89)]), 1,
             [b"list.skr:3: error: american.GXT would hold 91 tables; gta vice city reads at most 90"], None),
        ]
        for name, text, status, expected, summary in cases:
            with self.subTest(name):
                self.write("list.skr", text)
                before = snapshot(self.path("game"))
                result = self.lingofix("--check", "list.skr", "-PATH=game")
                self.assertEqual(result.returncode, status, result.stdout)
                reported = [line for line in result.stdout.split(b"\n") if line.startswith(b"list.skr:")]
                self.assertEqual(reported, expected)
                if summary:
                    self.assertTrue(result.stdout.endswith(summary), result.stdout)
                self.assertEqual(snapshot(self.path("game")), before)

    def test_check_of_a_list_that_cannot_be_read(self):
        result = self.lingofix("--check", "absent.skr")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"absent.skr", result.stderr)

    def test_dry_run_prints_the_changes_and_writes_nothing(self):
        self.write("list.skr", skr(b"950", b"VC", b"QUIET=0", b"american.MAIN.A=changed", b"american.NEW.K=added \\"))
        before = snapshot(self.dir)
        result = self.lingofix("-FILE=list.skr", "-PATH=game", "--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"Would change in american.GXT:\nMAIN\tA\talpha -> changed\n"
                      b"Would add to american.GXT:\nNEW\tK\tadded \\u005C\n", result.stdout)
        self.assertTrue(result.stdout.endswith(b"1 file, 2 tables, 1 key to change, 1 key to add\n"
                                               b"Dry run: nothing was written.\n"), result.stdout)
        self.assertNotIn(b"Operation successful", result.stdout)
        self.assertEqual(snapshot(self.dir), before)
        # A run the real patch would refuse ends the same way.
        self.write("list.skr", skr(b"950", b"G3", b"american.MAIN.A=x"))
        result = self.lingofix("-FILE=list.skr", "-PATH=game", "--dry-run", "-QUIET=1")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Wrong GXT type", result.stdout + result.stderr)

    def test_restore_gives_back_the_originals(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=changed"))
        self.assertEqual(self.lingofix("-FILE=list.skr", "-PATH=game", "-QUIET=1").returncode, 0)
        self.assertNotEqual(self.read("game/text/american.gxt"), VC_FILE)
        patched = self.read("game/text/american.gxt")
        # The file a restore replaces is kept as the backup: the next restore undoes it.
        for attempt, back in enumerate((VC_FILE, patched, VC_FILE)):
            result = self.lingofix("--restore", "-PATH=game")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, b"Restored american.gxt\n")
            self.assertEqual(self.read("game/text/american.gxt"), back, attempt)
        self.assertEqual(self.read("game/text/gta Lingofix Backup/american.gxt"), patched)
        self.assertEqual(self.read("game/text/gta Lingofix Backup/Original/american.gxt"), VC_FILE)

    def test_restore_refuses_a_damaged_or_missing_backup(self):
        self.write("game/text/french.gxt", VC_FILE)
        self.write("game/text/gta Lingofix Backup/american.gxt", VC_FILE)
        self.write("game/text/gta Lingofix Backup/french.gxt", b"TABL" + b"\xff" * 4)
        before = snapshot(self.path("game"))
        result = self.lingofix("--restore", "-PATH=game")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"is damaged, so nothing was restored", result.stderr)
        self.assertEqual(snapshot(self.path("game")), before)
        result = self.lingofix("--restore", "-PATH=game", "german")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"There is no backup of german.gxt", result.stderr)
        self.assertEqual(snapshot(self.path("game")), before)

    def test_unknown_options_are_errors_that_touch_nothing(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=changed"))
        before = snapshot(self.dir)
        for args in (["--dry-rum", "-FILE=list.skr", "-PATH=game"], ["-FILE=list.skr", "--force", "-PATH=game"],
                     ["--quiet", "-FILE=list.skr", "-PATH=game"]):
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr.endswith(b"\nTry 'lingofix --help'.\n"), result.stderr)
                self.assertEqual(snapshot(self.dir), before)
        result = self.lingofix("--dry-rum", "-FILE=list.skr")
        self.assertTrue(result.stderr.startswith(b"lingofix: unknown option --dry-rum\n"), result.stderr)

    def test_help_describes_the_tools(self):
        result = self.lingofix("--help")
        for option in (b"--check", b"--dry-run", b"--restore"):
            self.assertIn(option, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
