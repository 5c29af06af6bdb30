"""The Windows program's "Create LFX standalone" refuses a list that every run would refuse, and
asks before it builds one that would put wrong text into every player's game."""
import os
import sys
import time
import unittest

from wine_harness import MAIN_TITLE, OPTIONS_TITLE, VERSION, WineTest, wine_path

# A gta 3 list may only change MAIN: each player's run would stop at line 4.
REFUSED = b"950\r\nG3\r\namerican.MAIN.A=changed\r\namerican.T1.B=refused\r\n"
# 0xE9 is Latin-1's "é", which vice city's fonts do not draw.
WRONG_TEXT = b"950\r\nVC\r\namerican.MAIN.A=caf\xe9\r\n"


class BuilderRefusalTest(WineTest):
    def build(self, listed, output, answer=None):
        """Chooses the list, builds it to `output` in the options dialog; the box that answers.
        `answer`: the button (6 Yes, 7 No) to press in the question that comes first."""
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(listed))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204").strip():
                break
            time.sleep(0.1)
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(output))
        self.drive("click", OPTIONS_TITLE, "1")
        box = self.wine.box()
        if answer is not None:
            self.drive("box-button", answer)
            if answer == "7":
                return box
            self.question = box
            box = self.wine.box()
        self.drive("box-ok")
        return box

    def test_a_list_with_an_error_gets_a_box_and_no_patcher(self):
        listed = self.write("lists/refused.skr", REFUSED)
        output = self.path("patcher.exe")
        self.launch()
        self.drive("wait", MAIN_TITLE)
        caption, text, owner = self.build(listed, output)
        self.assertEqual(caption, "LFX Standalone")
        self.assertEqual(text, "No standalone patcher was created: every run of it would refuse the list.\r\r" +
                         wine_path(listed) + ":4: error: A gta 3 list can only change the table MAIN.")
        self.assertTrue(owner.startswith("gta Lingofix " + VERSION), owner)
        self.assertFalse(os.path.exists(output))
        # The window stays usable: the same list, mended, builds.
        self.write("lists/refused.skr", REFUSED.replace(b"T1.B", b"MAIN.B"))
        caption, text, _ = self.build(listed, output)
        self.assertEqual((caption, text), ("LFX Standalone", "Creation of\r\r" + wine_path(output) + "\r\rsuccessful."))
        self.assertTrue(os.path.exists(output))

    def test_a_list_that_would_show_wrong_text_is_built_only_on_yes(self):
        listed = self.write("lists/latin1.skr", WRONG_TEXT)
        output = self.path("patcher.exe")
        self.launch()
        self.drive("wait", MAIN_TITLE)
        caption, question, _ = self.build(listed, output, answer="7")
        self.assertEqual(caption, "LFX Standalone")
        self.assertTrue(question.startswith("The list would put wrong text into every player's game:\r\r" +
                                            wine_path(listed) + ":3: warning: "), question)
        self.assertIn("0xE9", question)
        self.assertTrue(question.endswith("\r\rCreate the standalone patcher anyway?"), question)
        self.assertFalse(os.path.exists(output))
        caption, text, _ = self.build(listed, output, answer="6")
        self.assertEqual(self.question[:2], ("LFX Standalone", question))
        self.assertEqual((caption, text), ("LFX Standalone", "Creation of\r\r" + wine_path(output) + "\r\rsuccessful."))
        self.assertTrue(os.path.exists(output))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
