"""The Windows program's "Create LFX standalone" refuses a list that every run would refuse."""
import os
import sys
import time
import unittest

from wine_harness import MAIN_TITLE, OPTIONS_TITLE, VERSION, WineTest, wine_path

# A gta 3 list may only change MAIN: each player's run would stop at line 4.
REFUSED = b"950\r\nG3\r\namerican.MAIN.A=changed\r\namerican.T1.B=refused\r\n"


class BuilderRefusalTest(WineTest):
    def build(self, listed, output):
        """Chooses the list, builds it to `output` in the options dialog; the box that answers."""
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


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
