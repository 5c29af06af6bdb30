"""The Windows program's builder never loses a file, its options dialog starts from its default
button each time, and a failed run ends in a face that says so and closes."""
import os
import sys
import time
import unittest

from wine_harness import MAIN_TITLE, OPTIONS_TITLE, PROGRAM, VC_FILE, WineTest, wine_path

LIST = b"950\r\nVC\r\namerican.MAIN.A=changed\r\n"
YES, NO = "6", "7"
VK_RETURN, VK_ESCAPE, VK_TAB, VK_SPACE = "0x0d", "0x1b", "0x09", "0x20"
OK, CANCEL = "1", "2"


class BuilderAndFailedRunsTest(WineTest):
    def setUp(self):
        super().setUp()
        self.listed = self.write("lists/mymod.skr", LIST)

    def select_list(self):
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.listed))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204").strip():
                break
            time.sleep(0.1)

    def open_options(self, output):
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(output))

    def test_the_builder_keeps_the_list_and_asks_before_replacing(self):
        self.start_plain()
        self.select_list()
        # The loaded list is refused as the output, whatever the answer would be.
        self.open_options(self.listed)
        self.drive("click", OPTIONS_TITLE, OK)
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("LFX Standalone", "Could not create\r\r" + wine_path(self.listed) +
                                           "\r\rThat file is the patch list that is loaded; give the patcher a name "
                                           "of its own."))
        self.drive("box-ok")
        self.assertEqual(self.read("lists/mymod.skr"), LIST)

        # Another existing file: asked, and kept on No, replaced on Yes.
        other = self.write("lists/old.exe", b"an older file")
        question = ("LFX Standalone", wine_path(other) + "\r\rexists already. Replace it?")
        for answer, kept in ((NO, True), (YES, False)):
            self.drive("absent", OPTIONS_TITLE)
            self.open_options(other)
            self.drive("click", OPTIONS_TITLE, OK)
            self.assertEqual(self.wine.box()[:2], question)
            self.drive("box-button", answer)
            if not kept:
                self.assertEqual(self.wine.box()[:2], ("LFX Standalone", "Creation of\r\r" + wine_path(other) +
                                                       "\r\rsuccessful."))
                self.drive("box-ok")
            else:
                self.drive("no-box", "3")
            with open(PROGRAM, "rb") as f:
                self.assertEqual(self.read("lists/old.exe") == b"an older file", kept)
                if not kept:
                    self.assertEqual(self.read("lists/old.exe")[:163840], f.read())
        self.assertEqual(self.read("lists/mymod.skr"), LIST)

    def test_the_options_dialog_defaults_to_create_each_time(self):
        self.start_plain()
        self.select_list()
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.assertEqual(self.drive("default-button", OPTIONS_TITLE).split(), [OK])
        # Tab to Cancel and press it with Space: the dialog closes from its Cancel button.
        for _ in range(20):
            if self.drive("focus", OPTIONS_TITLE).strip() == CANCEL:
                break
            self.drive("key", OPTIONS_TITLE, VK_TAB)
            time.sleep(0.2)
        self.assertEqual(self.drive("focus", OPTIONS_TITLE).strip(), CANCEL)
        self.drive("key", OPTIONS_TITLE, VK_SPACE)
        self.drive("absent", OPTIONS_TITLE)
        # Opened again, Create standalone is the default that Enter presses.
        output = self.path("out-enter.exe")
        self.open_options(output)
        self.assertEqual(self.drive("default-button", OPTIONS_TITLE).split(), [OK])
        self.drive("key", OPTIONS_TITLE, VK_RETURN)
        self.assertEqual(self.wine.box()[:2], ("LFX Standalone", "Creation of\r\r" + wine_path(output) +
                                               "\r\rsuccessful."))
        self.drive("box-ok")

    def test_a_failed_run_says_so_and_closes(self):
        # A patcher for "..\" run from a folder that is not inside the game folder.
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)
        with open(PROGRAM, "rb") as f:
            patcher = self.write("Downloads/patch.exe", f.read() + b"950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=0\r\n" +
                                 LIST[9:])
        for key in (VK_RETURN, VK_ESCAPE, None):
            with self.subTest(key=key):
                process = self.launch(patcher, cwd=self.path("Downloads"))
                self.drive("wait", MAIN_TITLE)
                caption, text, _ = self.wine.box("15")
                self.assertEqual(caption, "Error")
                self.assertEqual(text, "File not accessible:\r" + wine_path(self.path("text/american.gxt")) +
                                 "\r\rThis patcher takes '..\\' from the folder it runs in as the game folder, and\r" +
                                 wine_path(self.dir) + "\rholds no gta. Put the patcher in a folder inside the game "
                                 "folder and run it there.")
                self.drive("box-ok")
                self.assertIn("Patch aborted!", self.wine.box("15")[1])
                self.drive("box-ok")
                self.drive("no-box", "2")
                listing = self.drive("controls", MAIN_TITLE)
                self.assertIn("\tButton\t", listing)
                self.assertIn(" Patch failed ", listing)
                self.assertNotIn("Please Wait", listing)
                log = self.drive("text", MAIN_TITLE, "205").rstrip("\n")
                self.assertTrue(log.endswith("The patch failed. Enter, Escape or the close box closes this window."),
                                log)
                if key:
                    self.drive("key", MAIN_TITLE, key)
                else:
                    self.drive("close", MAIN_TITLE)
                self.assertEqual(self.finished(process, 15), 1)
                self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
