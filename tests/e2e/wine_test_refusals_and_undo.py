"""The Windows program after a refusal, and its undo: the restore commands of the system menu."""
import os
import sys
import time
import unittest

from gxt_files import multi_file
from wine_harness import DRIVER, MAIN_TITLE, OPTIONS_TITLE, PROGRAM, VC_FILE, VERSION, WineTest, controls, wine_path

PATCHED = multi_file([(b"MAIN", [(b"A", "changed"), (b"B", "beta")])])
LIST = b"950\r\nVC\r\namerican.MAIN.A=changed\r\n"
BACKUPS = "game/text/gta Lingofix Backup/"
YES, NO = "6", "7"


class RefusalsAndUndoTest(WineTest):
    def setUp(self):
        super().setUp()
        self.make_game()
        self.write("lists/patch.skr", LIST)

    def select(self, relative):
        before = self.drive("text", MAIN_TITLE, "204")
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.path(relative)))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204") != before:
                break

    def restore_from_menu(self, command, folder):
        """The system-menu command, then `folder` in its folder browser. That browser sometimes
        ignores every selection (more often on a busy machine): it is then cancelled, which
        changes nothing and shows nothing, and the command is given again."""
        for _ in range(3):
            self.drive("syscommand", MAIN_TITLE, command)
            time.sleep(1)
            if self.wine.drive("browse", folder, check=False)[0] == 0:
                return
            self.drive("browse-cancel")
            time.sleep(2)
        self.drive("syscommand", MAIN_TITLE, command)
        self.drive("browse", folder)

    def face(self):
        """(path field, label, "Patch now!" enabled, "Create LFX standalone" enabled)"""
        listing = controls(self.drive("controls", MAIN_TITLE))
        rows = {r[0]: r for r in listing}
        label = listing[3]  # lblInfo, the fourth control created
        return rows[204][9], label[9], rows[202][7], rows[203][7]

    def test_a_refused_list_leaves_no_list_loaded(self):
        # A binary file's first line is quoted readably, cut at 32 characters.
        self.write("lists/picture.skr", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
        self.write("lists/long.skr", b"j7\xfd'\xe7\x01\x88" + b"x" * 40 + b"\r\nVC\r\n")
        cases = [
            ("lists/picture.skr", "its first line '\\x89PNG' is not a version number."),
            ("lists/long.skr", "its first line, which begins 'j7\\xFD'\\xE7\\x01\\x88" + "x" * 25 +
             "', is not a version number."),
            ("lists/one-line.skr", "it holds one line only, and a list begins with a version line and a type line."),
        ]
        self.write("lists/one-line.skr", b"950\r\n")
        self.start_plain()
        for relative, reason in cases:
            with self.subTest(relative):
                self.select("lists/patch.skr")
                self.assertEqual(self.face()[1:], ("Type: gta vice city\\rVersion: 0.95", 1, 1))
                self.select(relative)
                caption, text, owner = self.wine.box()
                self.assertEqual(caption, "gta Lingofix")
                self.assertEqual(text, '"' + wine_path(self.path(relative)) + '" is not a patch list: ' + reason)
                self.assertTrue(owner.startswith("gta Lingofix " + VERSION), owner)
                self.drive("box-ok")
                self.drive("no-box", "3")
                path, label, patch, standalone = self.face()
                self.assertEqual(path, wine_path(self.path(relative)).replace("\\", "\\\\"))
                self.assertEqual((label, patch, standalone), ("", 0, 0))

    def test_the_options_dialog_stays_open_after_refusing_an_empty_name(self):
        self.start_plain()
        self.select("lists/patch.skr")
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("settext", OPTIONS_TITLE, "104", "")
        self.drive("click", OPTIONS_TITLE, "1")
        caption, text, owner = self.wine.box()
        self.assertEqual((caption, text, owner), ("LFX Standalone", "Could not create the standalone patcher:\r\r"
                                                  "The output file name is empty.", OPTIONS_TITLE))
        self.drive("box-ok")
        self.drive("no-box", "3")
        self.drive("wait", OPTIONS_TITLE)
        focus = ""
        for _ in range(30):
            focus = self.drive("focus", OPTIONS_TITLE).strip()
            if focus == "104":
                break
        self.assertEqual(focus, "104")
        self.assertEqual(self.drive("enabled", MAIN_TITLE).strip(), "0")  # still modal
        # A name typed now builds the copy from the same showing.
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(self.path("fixed.exe")))
        self.drive("click", OPTIONS_TITLE, "1")
        self.assertEqual(self.wine.box()[0], "LFX Standalone")
        self.drive("box-ok")
        self.drive("absent", OPTIONS_TITLE)
        self.assertTrue(os.path.exists(self.path("fixed.exe")))

    def test_a_long_path_shows_the_file_name(self):
        deep = "lists/" + "/".join(["a-rather-long-folder-name"] * 4) + "/the-list.skr"
        self.write(deep, LIST)
        self.start_plain()
        self.select(deep)
        self.assertEqual(self.drive("caret-shows-end", MAIN_TITLE, "204").strip(), "1")

    def windowed_patcher(self, entries, name):
        with open(PROGRAM, "rb") as f:
            base = f.read()
        head = b"950\r\nVC\r\nPATH=" + wine_path(self.path("game")).encode() + b"\r\nASK=0\r\nQUIET=0\r\n"
        return self.write("out/" + name, base + head + b"".join(e + b"\r\n" for e in entries))

    def test_the_log_shows_its_scroll_bar_only_when_the_lines_do_not_fit(self):
        os.remove(self.path("game/text/american.gxt"))  # the run stops after six lines
        self.launch(self.windowed_patcher([b"american.MAIN.A=x"], "short.exe"))
        self.drive("wait", MAIN_TITLE)
        self.wine.box("15")
        self.assertEqual(self.drive("vscroll", MAIN_TITLE, "205").strip(), "0")
        self.drive("box-ok")
        self.wine.box("15")
        self.drive("box-ok")
        self.drive("close", MAIN_TITLE)
        self.drive("absent", MAIN_TITLE)

        self.write("game/text/american.gxt", VC_FILE)
        entries = [b"american.T%d.K=%d" % (i, i) for i in range(1, 20)]
        self.launch(self.windowed_patcher(entries, "long.exe"))
        self.drive("wait", MAIN_TITLE)
        self.assertEqual(self.wine.box("15")[0], "Operation successful")
        self.assertEqual(self.drive("vscroll", MAIN_TITLE, "205").strip(), "1")
        log = self.drive("text", MAIN_TITLE, "205")
        self.assertTrue(log.rstrip("\n").endswith("Finished."), log)
        self.drive("box-ok")

    def test_the_system_menu_restores_the_last_backup(self):
        self.write("game/text/american.gxt", PATCHED)
        self.write(BACKUPS + "american.gxt", VC_FILE)
        self.start_plain()
        game = wine_path(self.path("game"))

        # No: nothing changes.
        self.restore_from_menu("1283", game)
        caption, text, owner = self.wine.box()
        self.assertEqual(caption, "Restore last backup")
        self.assertEqual(text, "These files in\r" + game + "\\text\r\ramerican.gxt\r\rgo back to the last backup, as "
                         "they were before the last patch that changed them, from\r" + game +
                         "\\text\\gta Lingofix Backup\r\rRestore them?")
        self.assertTrue(owner.startswith("gta Lingofix " + VERSION), owner)
        self.drive("box-button", NO)
        self.drive("no-box", "3")
        self.assertEqual(self.read("game/text/american.gxt"), PATCHED)

        # Yes: the backup comes back, and stays for another restore.
        self.restore_from_menu("1283", game)
        self.assertEqual(self.wine.box()[0], "Restore last backup")
        self.drive("box-button", YES)
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("Restore last backup", "These files are back to the last backup, as they "
                                           "were before the last patch that changed them:\r\ramerican.gxt"))
        self.drive("box-ok")
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "american.gxt"), VC_FILE)
        self.assertFalse(os.path.exists(self.path("game/text/gta Lingofix.lock")))

        # Without kept originals the other command says so and changes nothing.
        self.restore_from_menu("1284", game)
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("Restore original text", "There is no original text kept in\r" + game +
                                           "\\text\\gta Lingofix Backup\\Original\r\rNothing was restored."))
        self.drive("box-ok")

    def test_a_restore_refused_by_the_lock_changes_nothing(self):
        self.write("game/text/american.gxt", PATCHED)
        self.write(BACKUPS + "american.gxt", VC_FILE)
        lock = self.path("game/text/gta Lingofix.lock")
        holder = self.launch(DRIVER, "hold-lock", wine_path(lock), "60")
        for _ in range(100):
            if os.path.exists(lock):
                break
            time.sleep(0.1)
        self.start_plain()
        game = wine_path(self.path("game"))
        self.restore_from_menu("1283", game)
        self.wine.box()
        self.drive("box-button", YES)
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("gta Lingofix", "Another patch run is working on the game folder\r" + game +
                                           "\r(it holds " + game + "\\text\\gta Lingofix.lock).\r\r"
                                           "Nothing was restored."))
        self.drive("box-ok")
        self.drive("no-box", "3")
        self.assertEqual(self.read("game/text/american.gxt"), PATCHED)
        holder.kill()
        holder.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
