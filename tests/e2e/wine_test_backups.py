"""The Windows program's backups under Wine: taken only when a file is replaced."""
import os
import sys
import unittest

from wine_harness import MAIN_TITLE, PROGRAM, VC_FILE, WineTest, wine_path

BACKUPS = "game/text/gta Lingofix Backup"


class WindowsBackupTest(WineTest):
    def setUp(self):
        super().setUp()
        self.make_game()

    def patcher(self, name, entries):
        head = b"950\r\nVC\r\nPATH=" + wine_path(self.path("game")).encode() + b"\r\nASK=0\r\nQUIET=0\r\n"
        with open(PROGRAM, "rb") as f:
            return self.write("out/" + name, f.read() + head + b"".join(e + b"\r\n" for e in entries))

    def test_a_run_refused_at_the_save_keeps_the_backup_of_the_run_before(self):
        process = self.launch(self.patcher("first.exe", [b"american.MAIN.A=first"]))
        self.drive("wait", MAIN_TITLE)
        self.assertEqual(self.wine.box("15")[0], "Operation successful")
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)
        patched = self.read("game/text/american.gxt")
        self.assertNotEqual(patched, VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)

        # A 91st table: the file loads and is patched in memory, and its save is refused.
        process = self.launch(self.patcher("refused.exe", [b"american.T%02d.K=x" % i for i in range(90)]))
        self.drive("wait", MAIN_TITLE)
        caption, text, _ = self.wine.box("15")
        self.assertEqual((caption, text), ("Error", "american.GXT would hold 91 tables; gta vice city reads at most 90"))
        self.drive("box-ok")
        self.drive("close", MAIN_TITLE)
        self.assertEqual(self.finished(process), 1)
        self.assertEqual(self.read("game/text/american.gxt"), patched)
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)
        # The record of the first run beside its backup; the copies are files of their own.
        self.assertEqual(sorted(os.listdir(self.path(BACKUPS))), ["Original", "american.gxt", "american.gxt.run"])
        record = self.read(BACKUPS + "/american.gxt.run").split(b" ")
        self.assertEqual(int(record[4], 16), len(VC_FILE), record)
        files = {os.stat(self.path(p)).st_ino for p in ("game/text/american.gxt", BACKUPS + "/american.gxt",
                                                         BACKUPS + "/Original/american.gxt")}
        self.assertEqual(len(files), 3)
        self.assertEqual(sorted(os.listdir(self.path("game/text"))), ["american.gxt", "gta Lingofix Backup"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
