import os
import sys
import time
import unittest

from harness import HOMEPAGE
from wine_harness import DRIVER, MAIN_TITLE, OPTIONS_TITLE, PROGRAM, VC_FILE, VERSION, WineTest, controls, wine_path

PLAIN_EXE_SIZE = 163840
LIST = b"950\r\nVC\r\namerican.MAIN.A=changed\r\namerican.MAIN.NEW=added\r\n"
SUCCESS = "Your gta language files have been updated by gta Skrivo.\r\r" + HOMEPAGE
WELCOME = ("Welcome to gta Lingofix!\r\n\r\nThis program will update your gta text files.\r\n"
           "A backup of each file is created before changing it.\r\n\r\n")


class WindowsProgramTest(WineTest):
    def setUp(self):
        super().setUp()
        self.make_game()
        self.write("lists/patch.skr", LIST)
        os.makedirs(self.path("empty"))

    def select_list(self):
        self.drive("click", MAIN_TITLE, "201")
        self.drive("open-file", wine_path(self.path("lists/patch.skr")))
        for _ in range(50):
            if self.drive("text", MAIN_TITLE, "204").strip():
                break

    def patched(self):
        return self.read("game/text/american.gxt") != VC_FILE

    def test_program_file(self):
        with open(PROGRAM, "rb") as f:
            data = f.read()
        self.assertEqual(len(data), PLAIN_EXE_SIZE)
        self.assertEqual(data[:2], b"MZ")

    def test_plain_program_shows_the_file_selection_face(self):
        self.start_plain()
        rows = controls(self.drive("controls", MAIN_TITLE))
        shown = [(r[1], r[2], r[3], r[4], r[5], r[7], r[9]) for r in rows if r[6]]
        # The designed layout, but for what Wine's Tahoma does not fit: the caption of the
        # second button and the fourth line of the label below it.
        self.assertEqual(shown, [
            ("Button", 8, 8, 278, 172, 1, " SKR File "),
            ("Edit", 16, 24, 225, 21, 1, ""),
            ("Button", 248, 24, 25, 21, 1, "..."),
            ("Static", 24, 48, 241, 33, 1, ""),
            ("Button", 16, 88, 121, 25, 0, "Patch now!"),
            ("Button", 152, 88, 126, 25, 0, "Create LFX standalone"),
            ("Static", 16, 120, 121, 49, 1, "Patch the language file(s) now according to the SKR file above."),
            ("Static", 152, 120, 121, 52, 1,
             "Create an LFX stand- alone that will patch the text file(s) automatically."),
        ])
        self.assertIn("client\t294\t188", self.drive("controls", MAIN_TITLE))
        self.assertEqual(self.wine.drive("clipped", MAIN_TITLE, check=False), (0, ""))
        # The first control in tab order has the keys.
        self.assertEqual(self.drive("focus", MAIN_TITLE).strip(), "204")

    def test_focus_comes_back_after_a_dialog_or_a_box(self):
        self.start_plain()
        self.select_list()
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.assertEqual(self.drive("focus", OPTIONS_TITLE).strip(), "101")
        self.drive("key", OPTIONS_TITLE, "0x1B")
        self.drive("absent", OPTIONS_TITLE)
        self.assertEqual(self.drive("focus", MAIN_TITLE).strip(), "203")
        self.drive("syscommand", MAIN_TITLE, "1281")
        self.wine.box()
        self.drive("box-ok")
        for _ in range(30):
            if self.drive("focus", MAIN_TITLE).strip() == "203":
                break
            time.sleep(0.1)
        self.assertEqual(self.drive("focus", MAIN_TITLE).strip(), "203")
        # Space presses the focused button without a Tab first: the dialog opens again.
        self.drive("key", MAIN_TITLE, "0x20")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("close", OPTIONS_TITLE)

    def test_about_box_is_owned_by_the_main_window(self):
        self.start_plain()
        self.drive("syscommand", MAIN_TITLE, "1281")
        caption, text, owner = self.wine.box()
        self.assertEqual(caption, "About GTA LFX")
        self.assertTrue(text.startswith("GTA Lingofix\rVersion " + VERSION + "\r\r"), text)
        self.assertTrue(text.endswith("\r\r" + HOMEPAGE), text)
        self.assertTrue(owner.startswith("gta Lingofix " + VERSION), owner)
        self.drive("box-ok")

    def test_choose_and_patch_now(self):
        self.start_plain()
        self.select_list()
        self.assertEqual(self.drive("text", MAIN_TITLE, "204").strip(), wine_path(self.path("lists/patch.skr"))
                         .replace("\\", "\\\\"))
        info = [r for r in controls(self.drive("controls", MAIN_TITLE)) if r[2:4] == (24, 48)][0]
        self.assertEqual(info[9], "Type: gta vice city\\rVersion: 0.95")
        buttons = {r[0]: r[7] for r in controls(self.drive("controls", MAIN_TITLE))}
        self.assertEqual((buttons[202], buttons[203]), (1, 1))

        self.drive("click", MAIN_TITLE, "202")
        self.drive("browse", wine_path(self.path("empty")))  # no game here: asked again
        self.drive("browse", wine_path(self.path("game")))
        caption, text, owner = self.wine.box()
        self.assertEqual((caption, text, owner), ("Operation successful", SUCCESS, ""))
        self.assertEqual(self.drive("enabled", MAIN_TITLE).strip(), "1")  # a box without owner
        self.drive("box-ok")
        self.assertTrue(self.patched())
        self.assertEqual(self.read("game/text/gta Lingofix Backup/american.gxt"), VC_FILE)

    def test_cancelled_folder_question(self):
        self.start_plain()
        self.select_list()
        self.drive("click", MAIN_TITLE, "202")
        self.drive("browse-cancel")
        self.assertEqual(self.wine.box(), ("User aborted", "gta Lingofix will now abort!", ""))
        self.drive("box-ok")
        self.assertFalse(self.patched())
        self.assertFalse(os.path.exists(self.path("game/text/gta Lingofix Backup")))

    def build_in_dialog(self, quiet: bool, output: str):
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        if quiet:
            self.drive("click", OPTIONS_TITLE, "101")
        self.drive("settext", OPTIONS_TITLE, "102", wine_path(self.path("game")))
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(output))
        self.drive("click", OPTIONS_TITLE, "1")
        caption, text, owner = self.wine.box()
        self.assertEqual(caption, "LFX Standalone")
        self.assertEqual(text, "Creation of\r\r" + wine_path(output) + "\r\rsuccessful.")
        self.assertTrue(owner.startswith("gta Lingofix " + VERSION))
        self.drive("box-ok")

    def test_options_dialog_layout_and_rules(self):
        self.start_plain()
        self.select_list()
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        listing = self.drive("controls", OPTIONS_TITLE)
        # The ask-for-path explanation needs 52 pixels of Wine's Tahoma, not 41: it grows, and
        # everything below it moves down by 11.
        self.assertIn("client\t353\t308", listing)
        rows = controls(listing)
        geometry = [(r[1], r[2], r[3], r[4], r[5]) for r in rows]
        self.assertEqual(geometry, [
            ("Button", 8, 8, 73, 33), ("Static", 96, 8, 249, 33), ("Static", 8, 48, 337, 9),
            ("Static", 8, 56, 337, 57), ("Button", 184, 275, 161, 25), ("Button", 8, 275, 161, 25),
            ("Edit", 8, 120, 337, 21), ("Button", 8, 144, 81, 41), ("Static", 96, 144, 249, 52),
            ("Static", 8, 203, 337, 9), ("Static", 8, 219, 193, 17), ("Edit", 8, 235, 337, 21),
            ("Static", 8, 267, 337, 9)])
        self.assertEqual(self.wine.drive("clipped", OPTIONS_TITLE, check=False), (0, ""))
        tab_order = [r[9] for r in rows if r[8]]
        self.assertEqual(tab_order, ["Quiet", "Cancel", "Create standalone", "..\\\\", "ask for path", "gxtpatch.exe"])
        self.assertIn('specify "..\\\\" or "..\\\\..\\\\"as main folder for gta.', listing)

        def state():
            rows = {r[0]: r for r in controls(self.drive("controls", OPTIONS_TITLE))}
            return rows[103][7], rows[102][7]  # "ask for path" enabled, path enabled

        self.drive("click", OPTIONS_TITLE, "103")  # ask for path
        self.assertEqual(state(), (1, 0))
        self.drive("click", OPTIONS_TITLE, "101")  # quiet: unticks and disables "ask for path"
        self.assertEqual(state(), (0, 1))
        self.drive("click", OPTIONS_TITLE, "101")
        self.assertEqual(state(), (1, 1))
        self.drive("settext", OPTIONS_TITLE, "104", "kept.exe")
        self.drive("key", OPTIONS_TITLE, "0x1B")  # Escape cancels; the values stay for next time
        self.drive("absent", OPTIONS_TITLE)
        self.assertFalse(os.path.exists(self.path("gxtpatch.exe")))
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.assertEqual(self.drive("text", OPTIONS_TITLE, "104").strip(), "kept.exe")
        self.drive("close", OPTIONS_TITLE)
        self.drive("absent", OPTIONS_TITLE)
        self.assertFalse(os.path.exists(self.path("kept.exe")))
        # Enter on a check box presses the default button, "Create standalone".
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.drive("settext", OPTIONS_TITLE, "104", wine_path(self.path("entered.exe")))
        self.drive("key", OPTIONS_TITLE, "0x0D")
        caption, text, _ = self.wine.box()
        self.assertEqual((caption, text), ("LFX Standalone", "Creation of\r\r" + wine_path(self.path("entered.exe"))
                                           + "\r\rsuccessful."))
        self.drive("box-ok")
        self.assertEqual(os.path.getsize(self.path("entered.exe")), PLAIN_EXE_SIZE + len(LIST) + len(b"PATH=..\\\r\nASK=0\r\nQUIET=0\r\n"))

    def test_standalone_copies_patch_windowed_and_quietly(self):
        self.start_plain()
        self.select_list()
        windowed = self.path("out/windowed.exe")
        quiet = self.path("out/quiet.exe")
        os.makedirs(self.path("out"))
        self.build_in_dialog(False, windowed)
        self.build_in_dialog(True, quiet)
        with open(windowed, "rb") as f:
            data = f.read()
        text = ("950\r\nVC\r\nPATH=" + wine_path(self.path("game")) + "\r\nASK=0\r\nQUIET=0\r\n").encode() + LIST[len(b"950\r\nVC\r\n"):]
        self.assertEqual(data[PLAIN_EXE_SIZE:], text)
        with open(PROGRAM, "rb") as f:
            self.assertEqual(data[:PLAIN_EXE_SIZE], f.read())
        self.drive("close", MAIN_TITLE)

        # The console program builds the same bytes for the same list and options.
        console = self.path("out/console.exe")
        built = os.system(f"'{os.environ.get('LFX_BUILD', '')}/lingofix' --build-standalone "
                          f"'{self.path('lists/patch.skr')}' --base='{PROGRAM}' --output='{console}' "
                          f"'--path={wine_path(self.path('game'))}' > /dev/null")
        self.assertEqual(built, 0)
        with open(console, "rb") as f:
            self.assertEqual(f.read(), data)

        process = self.launch(windowed)
        self.drive("wait", MAIN_TITLE)
        caption, text, _ = self.wine.box("15")
        self.assertEqual((caption, text), ("Operation successful", SUCCESS))
        log = self.drive("text", MAIN_TITLE, "205").replace("\\r", "\r").replace("\\n", "\n").rstrip("\n")
        self.assertTrue(log.startswith(WELCOME + "Loading american.GXT ..."), log)
        self.assertTrue(log.endswith("Finished."), log)
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)
        self.assertTrue(self.patched())

        self.write("game/text/american.gxt", VC_FILE)
        process = self.launch(quiet)
        caption, text, _ = self.wine.box("15")
        self.assertEqual((caption, text), ("Operation successful", SUCCESS))
        self.assertEqual(self.wine.drive("wait", MAIN_TITLE, "0.5", check=False)[0], 1)  # no window
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)
        self.assertTrue(self.patched())

    def windowed_patcher(self, list_text, name="windowed.exe"):
        with open(PROGRAM, "rb") as f:
            base = f.read()
        return self.write("out/" + name, base + list_text)

    def log_lines(self):
        return self.drive("text", MAIN_TITLE, "205").replace("\\r", "\r").replace("\\n", "\n").rstrip("\n").split("\r\n")

    def test_the_log_keeps_every_line_of_a_long_run(self):
        self.write("game/text/french.gxt", VC_FILE)
        entries = [b"american.MAIN.A=a", b"american.T1.K=1", b"american.T2.K=2", b"american.T3.K=3",
                   b"french.MAIN.A=b", b"french.T4.K=4", b"french.T5.K=5", b"french.T6.K=6", b"french.T7.K=7"]
        head = b"950\r\nVC\r\nPATH=" + wine_path(self.path("game")).encode() + b"\r\nASK=0\r\nQUIET=0\r\n"
        process = self.launch(self.windowed_patcher(head + b"".join(e + b"\r\n" for e in entries)))
        self.drive("wait", MAIN_TITLE)
        self.assertEqual(self.wine.box("15")[0], "Operation successful")
        expected = WELCOME.rstrip("\r\n").split("\r\n") + [""] + [
            "Loading american.GXT ...", "Patching table MAIN", "Patching table T1", "Patching table T2",
            "Patching table T3", "Saving american.GXT ...", "Loading french.GXT ...", "Patching table MAIN",
            "Patching table T4", "Patching table T5", "Patching table T6", "Patching table T7",
            "Saving french.GXT ...", "Finished."]
        self.assertEqual(self.log_lines(), expected)
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 0)

        # A run that stops early keeps the window open, showing how far it got.
        self.write("game/text/american.gxt", VC_FILE)
        os.remove(self.path("game/text/french.gxt"))
        process = self.launch(self.windowed_patcher(head + b"".join(e + b"\r\n" for e in entries), "stops.exe"))
        self.drive("wait", MAIN_TITLE)
        caption, text, _ = self.wine.box("15")
        self.assertEqual(caption, "Error")
        self.drive("box-ok")
        self.assertEqual(self.wine.box("15")[1], "An error occured while processing french.GXT . Patch aborted!")
        self.drive("box-ok")
        self.assertEqual(self.log_lines()[-3:], ["Patching table T3", "Saving american.GXT ...", "Loading french.GXT ..."])
        self.drive("close", MAIN_TITLE)
        self.assertEqual(self.finished(process), 1)

    def test_no_text_is_clipped_with_another_font(self):
        self.wine.replace_font("DejaVu Sans")
        self.addCleanup(self.wine.replace_font, None)
        self.start_plain()
        self.assertEqual(self.wine.drive("clipped", MAIN_TITLE, check=False), (0, ""))
        self.select_list()
        self.drive("click", MAIN_TITLE, "203")
        self.drive("wait", OPTIONS_TITLE)
        self.assertEqual(self.wine.drive("clipped", OPTIONS_TITLE, check=False), (0, ""))
        rows = controls(self.drive("controls", OPTIONS_TITLE))
        quiet_label = [r for r in rows if r[9].startswith("Quiet means")][0]
        self.assertGreater(quiet_label[5], 33)  # the wider font needs another line: the box made room
        self.drive("close", OPTIONS_TITLE)
        self.drive("close", MAIN_TITLE)
        os.remove(self.path("game/text/american.gxt"))  # the run stops, so its window stays
        head = b"950\r\nVC\r\nPATH=" + wine_path(self.path("game")).encode() + b"\r\nASK=0\r\nQUIET=0\r\n"
        process = self.launch(self.windowed_patcher(head + b"american.MAIN.A=x\r\n"))
        self.drive("wait", MAIN_TITLE)
        self.wine.box("15")
        self.assertEqual(self.wine.drive("clipped", MAIN_TITLE, check=False), (0, ""))
        self.drive("box-ok")
        self.wine.box("15")
        self.drive("box-ok")
        self.drive("close", MAIN_TITLE)
        self.finished(process)

    def test_a_second_run_on_a_locked_game_folder_touches_nothing(self):
        quiet = self.path("out/quiet.exe")
        os.makedirs(self.path("out"))
        built = os.system(f"'{os.environ.get('LFX_BUILD', '')}/lingofix' --build-standalone "
                          f"'{self.path('lists/patch.skr')}' --base='{PROGRAM}' --output='{quiet}' "
                          f"'--path={wine_path(self.path('game'))}' --quiet > /dev/null")
        self.assertEqual(built, 0)
        lock = self.path("game/text/gta Lingofix.lock")
        holder = self.launch(DRIVER, "hold-lock", wine_path(lock), "60")
        for _ in range(100):
            if os.path.exists(lock):
                break
            time.sleep(0.1)
        self.assertTrue(os.path.exists(lock))
        time.sleep(0.5)
        process = self.launch(quiet)
        caption, text, _ = self.wine.box("15")
        self.assertEqual(caption, "gta Lingofix")
        self.assertEqual(text, "Another patch run is working on the game folder\r" + wine_path(self.path("game")) +
                         "\r(it holds " + wine_path(self.path("game")) + "\\text\\gta Lingofix.lock).\r\rPatch aborted!")
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 1)
        self.assertFalse(self.patched())
        self.assertFalse(os.path.exists(self.path("game/text/gta Lingofix Backup")))
        holder.kill()
        holder.wait()

    def test_short_executable_is_refused(self):
        with open(PROGRAM, "rb") as f:
            short = self.write("short.exe", f.read()[:-1])
        process = self.launch(short)
        self.assertEqual(self.wine.box(), ("Error", "Invalid checksum!", ""))
        self.drive("box-ok")
        self.assertEqual(self.finished(process), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
