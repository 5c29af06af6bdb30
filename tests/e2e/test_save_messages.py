"""A save that cannot keep its backup says so with the paths as Linux writes them, and leaves
the game's file as it was."""
import os
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, skr

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class SaveMessagesTest(TempFolderTest):
    def test_a_backup_that_cannot_be_kept_is_named_with_slashes(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=x"))
        cases = [
            # a file where the backup folder belongs
            ("file", lambda game: self.write(game + "/text/gta Lingofix Backup", b"not a folder"),
             b"Could not create the backup folder file/text/gta Lingofix Backup (is the text folder read-only?)"),
            # a folder where the backup copy belongs
            ("folder", lambda game: os.makedirs(self.path(game, "text/gta Lingofix Backup/american.gxt")),
             b"Could not make the backup copy folder/text/gta Lingofix Backup/american.gxt:"),
        ]
        for game, make, message in cases:
            with self.subTest(message=message):
                self.write(game + "/gta-vc.exe", b"exe")
                self.write(game + "/text/american.gxt", VC_FILE)
                make(game)
                result = self.run_program([program("lingofix"), "-FILE=list.skr", "-PATH=" + game, "-QUIET=1"])
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn(b"\\", result.stdout + result.stderr)
                self.assertEqual(self.read(game + "/text/american.gxt"), VC_FILE)
                self.assertEqual(sorted(os.listdir(self.path(game, "text"))), ["american.gxt", "gta Lingofix Backup"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
