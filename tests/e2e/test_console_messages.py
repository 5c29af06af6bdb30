"""What the console program says when a run does not go through: on which stream, with
which words, and paths as Linux writes them."""
import os
import pty
import subprocess
import sys
import unittest

from gxt_files import multi_file, single_file
from harness import HOMEPAGE, TempFolderTest, linux_patcher, program, skr, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class ConsoleMessagesTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("out/demo/vc/gta-vc.exe", b"exe")
        self.write("out/demo/vc/text/american.gxt", VC_FILE)
        self.write("out/demo/gta3/gta3.exe", b"exe")
        self.write("out/demo/gta3/text/american.gxt", single_file([(b"A", "alpha")]))
        self.write("empty/gta3.exe", b"exe")

    def lingofix(self, *args, list_text=None):
        if list_text is not None:
            self.write("list.skr", list_text)
        return self.run_program([program("lingofix"), *args])

    def test_each_kind_of_message_goes_to_its_stream(self):
        good = skr(b"950", b"VC", b"american.MAIN.A=x")
        cases = [
            # (list, arguments, status, expected stdout lines, expected stderr lines)
            ("progress log and success", good, ["-PATH=out/demo/vc", "-QUIET=1"], 0,
             [b"Loading american.GXT ...", b"Patching table MAIN", b"Saving american.GXT ...", b"Finished.",
              b"[Operation successful] Your gta language files have been updated by gta Skrivo."], []),
            ("a plain box: invalid line", skr(b"950", b"VC", b"american.MAINX.A=x"), ["-PATH=out/demo/vc", "-QUIET=1"],
             1, [], [b"[gta Lingofix] Invalid line in the patch list:", b"american.MAINX.A=x", b"Patch aborted!"]),
            ("a plain box: the wrong game", good, ["-PATH=out/demo/gta3", "-QUIET=1"], 1,
             [b"Loading american.GXT ..."], [b"[gta Lingofix] Wrong GXT type (gta3 / gta:vc) !"]),
            ("an error box, then a plain box", skr(b"950", b"VC", b"french.MAIN.A=x"), ["-PATH=out/demo/vc", "-QUIET=1"],
             1, [b"Loading french.GXT ..."],
             [b"[Error] File not accessible:", b"out/demo/vc/text/french.gxt",
              b"[gta Lingofix] An error occured while processing french.GXT . Patch aborted!"]),
            ("a file that does not load", skr(b"950", b"VC", b"broken.MAIN.A=x"), ["-PATH=out/demo/vc", "-QUIET=1"],
             1, [b"Loading broken.GXT ..."], [b"[gta Lingofix] broken.gxt", b"Invalid GXT file!", b"Header not found!"]),
        ]
        self.write("out/demo/vc/text/broken.gxt", b"NOPE1234")
        for name, text, args, status, out, err in cases:
            with self.subTest(name):
                result = self.lingofix("-FILE=list.skr", *args, list_text=text)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertEqual([line for line in result.stdout.split(b"\n") if line and line != HOMEPAGE.encode()],
                                 out)
                for line in err:
                    self.assertIn(line, result.stderr.split(b"\n"))
                if not err:
                    self.assertEqual(result.stderr, b"")

    def test_a_missing_game_folder_is_named_as_such(self):
        self.write("list.skr", skr(b"950", b"G3", b"american.MAIN.A=x"))
        before = snapshot(self.dir)
        cases = [
            (["-FILE=list.skr", "-PATH=out/missing", "-QUIET=1"], 1, b"",
             b"[Error] The game folder 'out/missing' does not exist. Patch aborted!\n"),
            (["-FILE=list.skr", "-PATH=out\\missing\\", "-QUIET=1", "--dry-run"], 1, b"",
             b"[Error] The game folder 'out/missing' does not exist. Patch aborted!\n"),
            (["--check", "list.skr", "-PATH=out/missing"], 1,
             b"list.skr:3: error: The game folder 'out/missing' does not exist\n1 file, 1 table, 0 keys to change, "
             b"0 keys to add, 1 error\n", b""),
            (["--restore", "-PATH=out/missing"], 1, b"", b"[gta Lingofix] The game folder 'out/missing' does not exist.\n"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, out, err))
        self.assertEqual(snapshot(self.dir), before)

    def test_paths_print_with_slashes(self):
        self.write("list.skr", skr(b"950", b"G3", b"american.MAIN.A=x", b"french.MAIN.A=x"))
        result = self.lingofix("--check", "list.skr", "-PATH=out\\demo\\gta3")
        self.assertIn(b"list.skr:4: error: out/demo/gta3/text/french.gxt does not exist\n", result.stdout)
        result = self.lingofix("-FILE=list.skr", "-PATH=out/demo/gta3", "-QUIET=1")
        self.assertIn(b"[Error] File not accessible:\nout/demo/gta3/text/french.gxt\n", result.stderr)
        self.assertNotIn(b"\\", result.stdout + result.stderr)
        result = self.lingofix("--restore", "-PATH=empty")
        self.assertEqual(result.stderr, b"[gta Lingofix] There is no backup to restore in "
                                        b"empty/text/gta Lingofix Backup.\n")

    def test_invalid_checksum_is_followed_by_its_cause(self):
        check = b" Run 'lingofix --check list.skr' for details.\n"
        cases = [
            (b"", [], b"the list is empty." + check),
            (skr(b"950"), [], b"the list holds one line only, and a list begins with a version line and a type line."
             + check),
            (skr(b"95", b"VC", b"american.MAIN.A=x"), [],
             b'the version line "95" is not one a patcher accepts (three characters, the first 9).' + check),
            (b"\xef\xbb\xbf" + skr(b"950", b"VC", b"american.MAIN.A=x"), [],
             b"the list begins with a UTF-8 byte order mark (bytes EF BB BF), which is no part of the version line: "
             b"lists are 8-bit text, so save it without the mark." + check),
            (skr(b"950", b"VC", b"american.MAIN.A=x"), ["-ASK=1", "-QUIET=1"],
             b"ASK=1 and QUIET=1 are both on (in the list's option lines or by -ASK= and -QUIET=): a quiet run cannot "
             b"ask for the game folder." + check),
            (skr(b"950", b"VC", b"ASK=1", b"QUIET=1", b"american.MAIN.A=x"), [],
             b"ASK=1 and QUIET=1 are both on (in the list's option lines or by -ASK= and -QUIET=): a quiet run cannot "
             b"ask for the game folder." + check),
        ]
        for text, args, cause in cases:
            with self.subTest(text=text, args=args):
                result = self.lingofix("-FILE=list.skr", "-PATH=out/demo/vc", *args, list_text=text)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, b"", b"[Error] Invalid checksum!\nlingofix: " + cause))
        # A standalone patcher has no list file to check.
        patcher = self.write("patcher", linux_patcher(skr(b"95", b"VC", b"american.MAIN.A=x")))
        os.chmod(patcher, 0o755)
        result = self.run_program([patcher])
        self.assertEqual((result.returncode, result.stderr), (1, b'[Error] Invalid checksum!\nlingofix: the version '
                                                                 b'line "95" is not one a patcher accepts (three '
                                                                 b'characters, the first 9).\n'))
        self.write("my list.skr", b"")
        result = self.lingofix("-FILE=my*list.skr")
        self.assertTrue(result.stderr.endswith(b"""Run 'lingofix --check "my list.skr"' for details.\n"""),
                        result.stderr)
        # The check names the mark too.
        self.write("list.skr", b"\xef\xbb\xbf" + skr(b"950", b"VC", b"american.MAIN.A=x"))
        result = self.lingofix("--check", "list.skr")
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stdout.startswith(b"list.skr:1: error: the list begins with a UTF-8 byte order mark"),
                        result.stdout)

    def test_the_folder_question_needs_a_terminal(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=x"))
        before = snapshot(self.dir)
        for args in (["-ASK=1"], ["-ASK=1", "-PATH=out/demo/vc"]):
            with self.subTest(args=args):
                result = self.lingofix("-FILE=list.skr", *args)
                self.assertEqual(result.returncode, 1)
                self.assertNotIn(b"User aborted", result.stdout + result.stderr)
                self.assertEqual(result.stderr, b"lingofix: the game folder question (ASK=1) needs a terminal, and "
                                                b"standard input is none: name the game folder with -PATH=FOLDER and "
                                                b"no -ASK=1.\n")
        self.assertEqual(snapshot(self.dir), before)

    def answered_on_a_terminal(self, answers: bytes):
        terminal, answer_side = pty.openpty()
        try:
            os.write(terminal, answers)
            return subprocess.run([program("lingofix"), "-FILE=list.skr", "-ASK=1", "-QUIET=0"], cwd=self.dir,
                                  stdin=answer_side, capture_output=True, timeout=60)
        finally:
            os.close(terminal)
            os.close(answer_side)

    def test_on_a_terminal_a_folder_without_the_game_is_refused_with_the_reason(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=asked"))
        self.write("nogame/readme.txt", b"")
        before = snapshot(self.dir)
        # An empty answer cancels: the warning box goes to standard error.
        run = self.answered_on_a_terminal(b"\n")
        self.assertEqual((run.returncode, run.stderr), (1, b"[User aborted] gta Lingofix will now abort!\n"))
        self.assertEqual(snapshot(self.dir), before)
        run = self.answered_on_a_terminal(b"nogame\nout/demo/vc\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.count(b"Please select gta home directory (empty to cancel): "), 2)
        self.assertEqual(run.stderr, b"[Error] 'nogame' holds neither gta-vc.exe nor gta3.exe, so it is not the game's "
                                     b"folder.\n")
        self.assertIn(b"MAIN\tA\tasked\n", self.run_program([program("gxt-dump"),
                                                              self.path("out/demo/vc/text/american.gxt")]).stdout)

    def test_a_long_list_name_is_not_cut(self):
        folder = os.path.join("d" * 120, "e" * 120)
        name = os.path.join(folder, "list-with-a-long-name.skr")
        cut = name[:255]
        self.assertLess(len(cut), len(name))
        self.write(cut, skr(b"950", b"VC", b"american.MAIN.A=from the cut name"))
        self.write(name, skr(b"950", b"VC", b"american.MAIN.A=from the whole name"))
        result = self.lingofix("-FILE=" + name, "-PATH=out/demo/vc", "-QUIET=1")
        self.assertEqual(result.returncode, 0, result.stderr)
        dump = self.run_program([program("gxt-dump"), self.path("out/demo/vc/text/american.gxt")]).stdout
        self.assertEqual(dump, b"MAIN\tA\tfrom the whole name\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
