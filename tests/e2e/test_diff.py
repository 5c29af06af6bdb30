"""lingofix --diff: the list between two GXT files, and a game folder against its kept originals."""
import os
import pty
import shutil
import subprocess
import unittest

from gxt_files import multi_file, single_file
from harness import TempFolderTest, program

ORIGINAL = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta"), (b"OLD", "old")]), (b"PIZZA", [(b"C", "gamma")])])
# As another editor might write it: tables and rows in its own order, Latin texts as units.
EDITED = multi_file([(b"MAIN", [(b"NEW", "n\u00e9.w=1"), (b"B", "beta"), (b"A", "changed")]),
                     (b"ZED", [(b"K", "new table")]), (b"PIZZA", [(b"C", "gamma")])])
LIST = (b"950\r\nVC\r\namerican.MAIN.A=changed\r\namerican.MAIN.NEW=n\xe9.w=1\r\n"
        b"american.ZED.K=new table\r\n")
REMOVED = b"lingofix: warning: Edited.GXT: table MAIN, key OLD: removed; a list cannot remove an entry, so a run leaves it."


class DiffTest(TempFolderTest):
    def lingofix(self, *args):
        return self.run_program([program("lingofix"), *args])

    def dump(self, relative):
        result = self.run_program([program("gxt-dump"), self.path(relative)])
        self.assertEqual(result.returncode, 0, result.stderr)
        return sorted(line for line in result.stdout.split(b"\n") if line)

    def apply(self, list_path, game, original):
        self.write(game + "/gta-vc.exe", b"exe")
        self.write(game + "/text/american.gxt", original)
        result = self.lingofix("-FILE=" + list_path, "-PATH=" + self.path(game), "-QUIET=1")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_two_files_give_the_list_that_makes_one_into_the_other(self):
        self.write("orig.gxt", ORIGINAL)
        self.write("Edited.GXT", EDITED)
        result = self.lingofix("--diff", "orig.gxt", "Edited.GXT", "out.skr", "--name=american")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("out.skr"), LIST)
        self.assertEqual(result.stderr.split(b"\n"), [REMOVED, b"lingofix: wrote 3 entry lines to out.skr.", b""])

        # Without OUTPUT the list goes to standard output, named by default after ORIGINAL, the file it
        # patches, and not after the edited copy, which no player has.
        printed = self.lingofix("--diff", "orig.gxt", "Edited.GXT")
        self.assertEqual(printed.returncode, 0, printed.stderr)
        self.assertEqual(printed.stdout, LIST.replace(b"american.", b"orig."))
        self.write("text/French.gxt", ORIGINAL)
        printed = self.lingofix("--diff", "text/French.gxt", "Edited.GXT")
        self.assertEqual(printed.stdout, LIST.replace(b"american.", b"french."))

        # Applied to a copy of ORIGINAL by a run: EDITED's entries, and the one it removed.
        self.apply(self.path("out.skr"), "game", ORIGINAL)
        self.assertEqual(self.dump("game/text/american.gxt"), sorted(self.dump("Edited.GXT") + [b"MAIN\tOLD\told"]))

    def test_utf8_prints_the_same_list_for_reading(self):
        self.write("orig.gxt", ORIGINAL)
        self.write("Edited.GXT", EDITED)
        # 0x9E is the games' "é"; 0xE9 has no character in vice city's table.
        self.write("fr.gxt", multi_file([(b"MAIN", [(b"A", "\u009e t\u009e"), (b"B", "beta"), (b"OLD", "old")]),
                                         (b"PIZZA", [(b"C", "gamma")])]))
        result = self.lingofix("--diff", "orig.gxt", "fr.gxt", "--utf8")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "950\r\nVC\r\norig.MAIN.A=é té\r\n".encode())
        readable = self.lingofix("--diff", "orig.gxt", "Edited.GXT", "--name=american", "--utf8")
        self.assertEqual(readable.returncode, 0, readable.stderr)
        self.assertEqual(readable.stdout, LIST.replace(b"n\xe9.w", b"n\\u00E9.w"))
        # What a list cannot carry is refused with --utf8 as well.
        self.write("wide.gxt", multi_file([(b"MAIN", [(b"A", "\u3042")])]))
        refused = self.lingofix("--diff", "orig.gxt", "wide.gxt", "--utf8")
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stdout, b"")

    def test_single_table_files(self):
        self.write("orig.gxt", single_file([(b"A", "alpha"), (b"B", "beta")]))
        self.write("new.gxt", single_file([(b"B", "b"), (b"A", "alpha"), (b"C", "\u00c0")]))
        result = self.lingofix("--diff", "orig.gxt", "new.gxt")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"950\r\nG3\r\norig.MAIN.B=b\r\norig.MAIN.C=\xc0\r\n")
        self.assertEqual(result.stderr, b"")

    def test_on_a_terminal_control_bytes_are_shown_escaped(self):
        self.write("orig.gxt", single_file([(b"A", "alpha")]))
        self.write("esc.gxt", single_file([(b"A", "\x1b[31mred")]))
        master, slave = pty.openpty()
        try:
            result = subprocess.run([program("lingofix"), "--diff", "orig.gxt", "esc.gxt"], cwd=self.dir,
                                    stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.PIPE, timeout=60)
            os.close(slave)
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the terminal's other side is closed and read
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(shown.replace(b"\r\n", b"\n"), b"950\nG3\norig.MAIN.A=\\x1B[31mred\n")

    def test_errors_write_no_list(self):
        self.write("orig.gxt", ORIGINAL)
        self.write("wide.gxt", multi_file([(b"MAIN", [(b"A", "two\r\nlines"), (b"B", "\u2019")])]))
        self.write("g3.gxt", single_file([(b"A", "alpha")]))
        self.write("broken.gxt", b"TKEY")
        self.write("my.edit.gxt", EDITED)
        cases = [
            ("texts a line cannot carry", ["orig.gxt", "wide.gxt", "out.skr"],
             [b"lingofix: error: wide.gxt: table MAIN, key A: The text holds a line end (0x000D) at unit 4 of 10; "
              b"a list line cannot carry it.",
              b"lingofix: error: wide.gxt: table MAIN, key B: The text holds a unit beyond one byte (0x2019) at unit 1 "
              b"of 1; a list line cannot carry it."]),
            ("layouts", ["orig.gxt", "g3.gxt", "out.skr"],
             [b"lingofix: error: g3.gxt has the layout of gta 3 (one key block), orig.gxt that of gta vice city "
              b"(tables); a list changes files of one layout."]),
            ("a file that does not load", ["orig.gxt", "broken.gxt", "out.skr"],
             [b"lingofix: error: broken.gxt: the file does not load: broken.gxt Invalid GXT file! The file ends too "
              b"early (table MAIN)!"]),
            ("a name a list cannot give", ["my.edit.gxt", "orig.gxt", "out.skr"],
             [b"lingofix: error: \"my.edit\" cannot name a GXT file in a list line (give another with --name=)."]),
        ]
        for name, args, errors in cases:
            with self.subTest(name):
                result = self.lingofix("--diff", *args)
                self.assertEqual(result.returncode, 1, result.stderr)
                reported = [line for line in result.stderr.split(b"\n") if b": error: " in line]
                self.assertEqual(reported, errors)
                self.assertTrue(result.stderr.endswith(b"lingofix: no list was written.\n"), result.stderr)
                self.assertFalse(os.path.exists(self.path("out.skr")))

    def test_usage_errors(self):
        self.write("orig.gxt", ORIGINAL)
        for args in (["orig.gxt"], ["orig.gxt", "orig.gxt", "a.skr", "b.skr"], ["orig.gxt", "orig.gxt", "--utf9"],
                     ["-PATH=game", "--name=american"]):
            with self.subTest(args):
                result = self.lingofix("--diff", *args)
                self.assertEqual(result.returncode, 2, result.stderr)
                lines = result.stderr.split(b"\n")
                self.assertEqual(len(lines), 3, result.stderr)  # the problem, where help is
                self.assertTrue(lines[0].startswith(b"lingofix: "), result.stderr)
                self.assertEqual(lines[1], b"Try 'lingofix --diff --help'.")
                self.assertEqual(result.stdout, b"")
        shown = self.lingofix("--diff", "--help")
        self.assertEqual(shown.returncode, 0)
        self.assertIn(b"-PATH=gamefolder [NAME...]", shown.stdout)
        self.assertIn(b"lingofix --diff ORIGINAL.gxt EDITED.gxt", self.lingofix("--help").stdout)

    def test_a_game_folder_after_two_runs_against_its_kept_original(self):
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", ORIGINAL)
        self.write("game/text/french.gxt", ORIGINAL)
        # What the backup keeps of a file before the first run that changes it.
        self.write("game/text/gta Lingofix Backup/Original/american.gxt", ORIGINAL)
        for number, lines in enumerate([b"american.MAIN.A=first run\r\namerican.PIZZA.C=pizza\r\n",
                                        b"american.MAIN.A=second run\r\namerican.MAIN.Z9=added\r\n"]):
            list_path = self.write("run%d.skr" % number, b"950\r\nVC\r\n" + lines)
            result = self.lingofix("-FILE=" + list_path, "-PATH=" + self.path("game"), "-QUIET=1")
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        result = self.lingofix("--diff", "-PATH=" + self.path("game"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"950\r\nVC\r\namerican.MAIN.A=second run\r\namerican.MAIN.Z9=added\r\n"
                                        b"american.PIZZA.C=pizza\r\n")
        self.assertEqual(result.stderr.count(b"lingofix: warning: No original is kept for "), 1, result.stderr)
        self.assertIn(b"french.gxt", result.stderr)

        # The printed list makes another copy of the original into the patched file.
        list_path = self.write("changes.skr", result.stdout)
        self.apply(list_path, "other", ORIGINAL)
        self.assertEqual(self.dump("other/text/american.gxt"), self.dump("game/text/american.gxt"))

        named = self.lingofix("--diff", "-PATH=" + self.path("game"), "french")
        self.assertEqual(named.returncode, 1)
        self.assertIn(b"lingofix: error: No original is kept for ", named.stderr)
        self.assertEqual(named.stdout, b"")
        shutil.rmtree(self.path("game/text/gta Lingofix Backup/Original"))
        none = self.lingofix("--diff", "-PATH=" + self.path("game"), "american")
        self.assertEqual(none.returncode, 1)


if __name__ == "__main__":
    unittest.main()
