"""The Windows program at 144 DPI (the prefix's LogPixels): every window scaled from its
96-DPI design, no text clipped, every control inside its window."""
import os
import sys
import unittest

from gxt_files import multi_file
from wine_harness import MAIN_TITLE, OPTIONS_TITLE, PROGRAM, WineTest, client_size, controls, wine_path

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class HighDpiTest(WineTest):
    dpi = 144

    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("lists/patch.skr", b"950\r\nVC\r\namerican.MAIN.A=x\r\n")

    def check_window(self, title, designed):
        """The window's client area at least its design scaled by 1.5, no text clipped, and
        every visible control inside the client area."""
        listing = self.drive("controls", title)
        width, height = client_size(listing)
        self.assertGreaterEqual(width, designed[0] * 3 // 2, listing)
        self.assertGreaterEqual(height, designed[1] * 3 // 2, listing)
        self.assertEqual(self.wine.drive("clipped", title, check=False), (0, ""))
        for row in controls(listing):
            if not row[6]:
                continue
            left, top, w, h = row[2:6]
            with self.subTest(title=title, control=row[0], text=row[9]):
                self.assertTrue(0 <= left and 0 <= top and left + w <= width and top + h <= height, row)
        return controls(listing)

    def test_main_window_and_options_dialog(self):
        self.launch(PROGRAM)
        self.drive("wait", MAIN_TITLE)
        rows = self.check_window(MAIN_TITLE, (289, 184))
        group = rows[0]
        for row in rows[1:8]:  # the file-selection face lies inside its group box
            self.assertTrue(group[2] < row[2] and row[2] + row[4] < group[2] + group[4] and
                            group[3] < row[3] and row[3] + row[5] < group[3] + group[5], (group, row))
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.path("lists/patch.skr")))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204").strip():
                break
        self.check_window(MAIN_TITLE, (289, 184))
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.check_window(OPTIONS_TITLE, (353, 297))
        self.drive("close", OPTIONS_TITLE)
        self.drive("close", MAIN_TITLE)

    def test_progress_face(self):
        with open(PROGRAM, "rb") as f:
            base = f.read()
        head = b"950\r\nVC\r\nPATH=" + wine_path(self.path("game")).encode() + b"\r\nASK=0\r\nQUIET=0\r\n"
        patcher = self.write("out/windowed.exe", base + head + b"american.MAIN.A=x\r\n")
        os.makedirs(self.path("game/text"), exist_ok=True)
        self.launch(patcher)  # no american.gxt: the run stops and the window stays
        self.drive("wait", MAIN_TITLE)
        self.wine.box("15")
        self.drive("box-ok")
        self.wine.box("15")
        self.drive("box-ok")
        self.check_window(MAIN_TITLE, (289, 184))
        self.drive("close", MAIN_TITLE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
