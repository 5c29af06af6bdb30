"""The Windows program with a game folder, a list and a patcher named outside the system's
code page: a Cyrillic and a Chinese folder name, created here."""
import os
import sys
import unittest

from harness import HOMEPAGE
from wine_harness import MAIN_TITLE, OPTIONS_TITLE, PROGRAM, VC_FILE, WineTest, wine_path

LIST = b"950\r\nVC\r\namerican.MAIN.A=changed\r\n"
SUCCESS = ("Operation successful", "Your gta language files have been updated by gta Skrivo.\r\r" + HOMEPAGE)
GAME = "\u0418\u0433\u0440\u044b/vicecity"  # Игры
LISTS = "\u6a21\u7ec4"  # 模组


class AnyPathTest(WineTest):
    def setUp(self):
        super().setUp()
        self.write(GAME + "/gta-vc.exe", b"exe")
        self.write(GAME + "/text/american.gxt", VC_FILE)
        self.listed = self.write(LISTS + "/\u5217\u8868.skr", LIST)

    def patched(self):
        return self.read(GAME + "/text/american.gxt") != VC_FILE

    def test_the_system_code_page_cannot_name_these_folders(self):
        # Otherwise the other tests would prove nothing about the wide calls.
        self.assertIn(self.drive("acp").strip(), ("1252", "437", "850"))

    def test_a_list_and_a_game_folder_in_any_language_patch(self):
        self.start_plain()
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.listed))
        shown = ""
        for _ in range(50):
            shown = self.drive("text", MAIN_TITLE, "204").strip()
            if shown:
                break
        self.assertEqual(shown, wine_path(self.listed).replace("\\", "\\\\"))
        self.drive("click", MAIN_TITLE, "202")
        self.drive("browse", wine_path(self.path(GAME)))
        self.assertEqual(self.wine.box("15")[:2], SUCCESS)
        self.drive("box-ok")
        self.assertTrue(self.patched())
        self.assertEqual(self.read(GAME + "/text/gta Lingofix Backup/american.gxt"), VC_FILE)

        # The builder writes a patcher under such a name, and the patcher finds its game
        # folder from where it lies.
        output = self.path(GAME + "/\u8865\u4e01/\u043f\u0430\u0442\u0447.exe")  # 补丁/патч.exe
        os.makedirs(os.path.dirname(output))
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(output))
        self.drive("click", OPTIONS_TITLE, "1")
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("LFX Standalone", "Creation of\r\r" + wine_path(output) + "\r\rsuccessful."))
        self.drive("box-ok")
        self.drive("close", MAIN_TITLE)
        self.drive("absent", MAIN_TITLE)
        with open(output, "rb") as f, open(PROGRAM, "rb") as program:
            self.assertEqual(f.read(), program.read() + b"950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=0\r\n" + LIST[9:])

        self.write(GAME + "/text/american.gxt", VC_FILE)
        process = self.launch(output, cwd=os.path.dirname(output))
        self.assertEqual(self.wine.box("15")[:2], SUCCESS)
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)
        self.assertTrue(self.patched())

    def test_a_list_named_on_the_command_line(self):
        self.write(GAME + "/text/american.gxt", VC_FILE)
        process = self.launch(PROGRAM, "-FILE=" + wine_path(self.listed), "-PATH=" + wine_path(self.path(GAME)))
        self.assertEqual(self.wine.box("15")[:2], SUCCESS)
        self.drive("box-ok")
        self.finished(process)
        self.assertTrue(self.patched())

    def test_a_list_written_in_the_system_code_page_still_names_its_folder(self):
        # Lists are 8-bit text: a PATH line saved in cp1252, which is no UTF-8, is read in the
        # system's code page.
        game = "Spiele/Gr\u00f6\u00dfe"
        self.write(game + "/gta-vc.exe", b"exe")
        self.write(game + "/text/american.gxt", VC_FILE)
        with open(PROGRAM, "rb") as f:
            patcher = self.write("patcher.exe", f.read() + b"950\r\nVC\r\nPATH=" + wine_path(self.path(game)).encode("cp1252") +
                                 b"\r\nASK=0\r\nQUIET=1\r\n" + LIST[9:])
        process = self.launch(patcher)
        self.assertEqual(self.wine.box("15")[:2], SUCCESS)
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)
        self.assertNotEqual(self.read(game + "/text/american.gxt"), VC_FILE)

    def test_a_game_folder_deeper_than_the_old_path_limit(self):
        # The kept original's path is longer than the 260 characters of the system's old limit.
        deep = "/".join([GAME] + ["a-rather-long-folder-name-for-the-game"] * 5)
        self.write(deep + "/gta-vc.exe", b"exe")
        self.write(deep + "/text/american.gxt", VC_FILE)
        self.assertGreater(len(wine_path(self.path(deep, "text/gta Lingofix Backup/Original/american.gxt"))), 260)
        process = self.launch(PROGRAM, "-FILE=" + wine_path(self.listed), "-PATH=" + wine_path(self.path(deep)))
        self.assertEqual(self.wine.box("15")[:2], SUCCESS)
        self.drive("box-ok")
        self.finished(process)
        self.assertNotEqual(self.read(deep + "/text/american.gxt"), VC_FILE)
        for kept in ("gta Lingofix Backup/american.gxt", "gta Lingofix Backup/Original/american.gxt"):
            self.assertEqual(self.read(deep + "/text/" + kept), VC_FILE)
        self.assertEqual(sorted(os.listdir(self.path(deep, "text/gta Lingofix Backup/Original"))), ["american.gxt"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
