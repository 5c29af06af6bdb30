"""-PATH= with nothing behind it is the current folder, as a run takes it, for the restore
and the check too: never the root of the file system."""
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, skr, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class EmptyPathTest(TempFolderTest):
    def test_an_empty_game_folder_is_the_current_folder(self):
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)
        self.write("game/list.skr", skr(b"950", b"VC", b"american.MAIN.A=x", b"french.MAIN.A=y"))
        game = self.path("game")
        result = self.run_program([program("lingofix"), "-FILE=list.skr", "-PATH=", "-QUIET=1"], cwd=game)
        self.assertEqual(result.returncode, 1, result.stderr)
        # american.gxt is saved in the current folder before french.gxt is found missing
        self.assertNotEqual(self.read("game/text/american.gxt"), VC_FILE)
        before = snapshot(self.dir)
        for args in (["--restore", "--dry-run"], ["--restore", "--original", "--dry-run"], ["--check", "list.skr"]):
            with self.subTest(args=args):
                empty = self.run_program([program("lingofix"), *args, "-PATH="], cwd=game)
                here = self.run_program([program("lingofix"), *args, "-PATH=."], cwd=game)
                self.assertEqual((empty.returncode, empty.stdout, empty.stderr),
                                 (here.returncode, here.stdout, here.stderr))
                self.assertIn(b"./text/", empty.stdout + empty.stderr)
        self.assertEqual(snapshot(self.dir), before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
