"""The command line says where a run writes: a list's own PATH= line applies only where no
-PATH= is given, and the run and the check say which folder the list's line chose or lost
to. A list of option lines alone is refused by both."""
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, skr, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class CommandLineWinsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        for game in ("game1", "game2"):
            self.write(game + "/gta-vc.exe", b"exe")
            self.write(game + "/text/american.gxt", VC_FILE)

    def test_the_command_lines_folder_is_patched_and_the_lists_is_left_alone(self):
        # Relative and absolute list folders alike.
        for listed in (b"game2", self.path("game2").encode()):
            with self.subTest(listed=listed):
                self.write("l.skr", skr(b"950", b"VC", b"PATH=" + listed, b"QUIET=1", b"american.MAIN.A=patched"))
                game2 = snapshot(self.path("game2"))
                result = self.run_program([program("lingofix"), "-FILE=l.skr", "-PATH=game1"])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotEqual(self.read("game1/text/american.gxt"), VC_FILE)
                self.assertEqual(snapshot(self.path("game2")), game2)
                self.assertIn(b"Warning: the list's line PATH=" + listed + b" is not used", result.stderr)
                self.write("game1/text/american.gxt", VC_FILE)

    def test_the_lists_folder_serves_a_run_without_one_and_is_named(self):
        self.write("l.skr", skr(b"950", b"VC", b"PATH=game2", b"QUIET=1", b"american.MAIN.A=patched"))
        result = self.run_program([program("lingofix"), "-FILE=l.skr"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotEqual(self.read("game2/text/american.gxt"), VC_FILE)
        self.assertIn(b"Warning: the list's line PATH=game2 chooses the game folder the run patches", result.stderr)

    def test_the_check_reads_the_options_as_the_run_does(self):
        self.write("l.skr", skr(b"950", b"VC", b"PATH=game2", b"american.MAIN.A=patched"))
        for args, said in ((["-PATH=game1"], b'"PATH=game2" is not used'),
                           ([], b'"PATH=game2" chooses the game folder a run patches unless -PATH= chooses another')):
            with self.subTest(args=args):
                result = self.run_program([program("lingofix"), "--check", "l.skr", *args])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(b"l.skr:3: warning: " + said, result.stdout + result.stderr)

    def test_a_list_of_option_lines_alone_is_refused_by_the_run_and_the_check(self):
        before = snapshot(self.dir)
        for lines in ((b"QUIET=1", b"ASK=0", b"QUIET=1"), (b"QUIET=1",), (b"PATH=game2", b"QUIET=1")):
            with self.subTest(lines=lines):
                self.write("o.skr", skr(b"950", b"VC", *lines))
                before["o.skr"] = self.read("o.skr")
                run = self.run_program([program("lingofix"), "-FILE=o.skr", "-PATH=game1", "-QUIET=1"])
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(b"The list holds no entries", run.stdout + run.stderr)
                self.assertNotIn(b"Operation successful", run.stdout + run.stderr)
                check = self.run_program([program("lingofix"), "--check", "o.skr", "-PATH=game1"])
                self.assertEqual(check.returncode, 1, check.stdout)
                self.assertIn(b"the list holds no entries", check.stdout + check.stderr)
                self.assertEqual(snapshot(self.dir), before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
