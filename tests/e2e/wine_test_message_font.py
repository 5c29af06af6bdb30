"""The Windows program where the user's message font is 12 points (16 pixels): its windows
take that font and grow to fit it."""
import sys
import unittest

from wine_harness import MAIN_TITLE, OPTIONS_TITLE, PROGRAM, Wine, WineTest, client_size, controls, wine_path

DESIGNED = {MAIN_TITLE: (294, 188), OPTIONS_TITLE: (353, 308)}  # at Wine's Tahoma 8


class MessageFontTest(WineTest):
    @classmethod
    def setUpClass(cls):
        cls.wine = Wine(message_font=("Tahoma", 16))

    def check_window(self, title):
        """Larger than at the designed font, no text clipped at the program's font, every
        visible control inside the window."""
        listing = self.drive("controls", title)
        width, height = client_size(listing)
        self.assertGreater(width, DESIGNED[title][0], listing)
        self.assertGreater(height, DESIGNED[title][1], listing)
        self.assertEqual(self.wine.drive("clipped", title, check=False), (0, ""))
        for row in controls(listing):
            if row[6]:
                left, top, w, h = row[2:6]
                self.assertTrue(0 <= left and 0 <= top and left + w <= width and top + h <= height, row)

    def test_the_windows_follow_the_message_font(self):
        self.assertEqual(self.drive("message-font").strip(), "-16")
        self.write("lists/patch.skr", b"950\r\nVC\r\namerican.MAIN.A=x\r\n")
        self.launch(PROGRAM)
        self.drive("wait", MAIN_TITLE)
        self.check_window(MAIN_TITLE)
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.path("lists/patch.skr")))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204").strip():
                break
        self.check_window(MAIN_TITLE)  # with the label's two lines
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.check_window(OPTIONS_TITLE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
