"""What --check finds in a list: findings in line order, counted in the summary, and the
warnings for lines that do not do what they seem to; the long-text warning of a real run."""
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")]), (b"PIZZA", [(b"C", "gamma")])])
GLYPH = (b"warning: character 0x%s is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry the games' "
         b"glyph codes, not Latin-1")
HIDDEN = b": gta vice city looks in MAIN first, so this text is never shown"


def skr(*lines):
    return b"".join(line + b"\r\n" for line in lines)


class CheckFindingsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)

    def check(self, text, *args):
        self.write("list.skr", text)
        return self.run_program([program("lingofix"), "--check", "list.skr", *args])

    def test_findings_come_in_line_order_and_are_counted(self):
        # The run applies line 4 before line 3 (sorted), and finds line 5's error in between.
        result = self.check(skr(b"950", b"VC", b"american.MAIN.Z=" + b"z" * 300, b"american.MAIN.A=caf\xe9",
                                b"american.MAIN.TOOLONGKEY=x", b"american.MAIN.B=1", b"american.MAIN.B=0"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.split(b"\n"), [
            b"list.skr:3: warning: the text has 300 characters; the games show at most 255",
            b"list.skr:4: " + GLYPH % b"E9",
            b"list.skr:5: error: A key has at most 7 characters.",
            b"list.skr:7: warning: replaced by line 6, whose text sorts last",
            b"1 file, 1 table, 3 keys, 1 error, 3 warnings", b""])

    def test_summary_counts_in_singular_and_plural(self):
        cases = [
            ("one of each", skr(b"950", b"VC", b"american.MAIN.A=x"), [], b"1 file, 1 table, 1 key\n"),
            ("thousands", skr(b"950", b"VC", *[b"american.MAIN.K%04d=x" % i for i in range(1001)]), [],
             b"1 file, 1 table, 1,001 keys\n"),
            ("two of each", skr(b"950", b"VC", b"american.MAIN.A=x", b"french.PIZZA.B=y\x01", b"french.PIZZA.B=z\x01"),
             ["-PATH=game"], None),
            ("against the game", skr(b"950", b"VC", b"american.MAIN.A=x", b"american.MAIN.A=y", b"american.NEW.K=z"),
             ["-PATH=game"], b"1 file, 2 tables, 1 key to change, 1 key to add, 1 warning\n"),
        ]
        for name, text, args, summary in cases:
            with self.subTest(name):
                result = self.check(text, *args)
                if summary is None:
                    # french.gxt is missing; warnings in the plural, and no key to add is "0 keys".
                    self.assertEqual(result.returncode, 1)
                    self.assertTrue(result.stdout.endswith(b"2 files, 2 tables, 1 key to change, 0 keys to add, 1 error, "
                                                           b"3 warnings\n"), result.stdout)
                else:
                    self.assertEqual(result.returncode, 0, result.stdout)
                    self.assertTrue(result.stdout.endswith(summary), result.stdout)

    def test_warnings_for_lines_that_do_not_do_what_they_seem_to(self):
        cases = [
            ("a line without a key of its own", skr(b"950", b"VC", b"american.MAIN.A=x", b"american.MAIN.B"),
             [b"list.skr:3: warning: replaced by line 4, whose text sorts last",
              b"list.skr:4: warning: the line has no key of its own (FILE.TABLE.KEY=): its text goes to MAIN.A, the key "
              b"of line 3, which sorts in front of it"]),
            ("a lower-case option line", skr(b"950", b"VC", b"ask=1", b"american.MAIN.A=x"),
             [b"list.skr:3: warning: \"ask=1\" is read as an entry: option lines are written in capitals (ASK=)",
              b"list.skr:3: warning: the line has no key of its own (FILE.TABLE.KEY=): its text goes to MAIN.A, the key "
              b"of line 4, which sorts in front of it",
              b"list.skr:4: warning: replaced by line 3, whose text sorts last"]),
            ("a control byte shown as such", skr(b"950", b"VC", b"ask=1\x1b", b"american.MAIN.A=x"),
             [b"list.skr:3: warning: \"ask=1\\x1B\" is read as an entry: option lines are written in capitals (ASK=)",
              b"list.skr:3: " + GLYPH % b"1B",
              b"list.skr:3: warning: the line has no key of its own (FILE.TABLE.KEY=): its text goes to MAIN.A, the key "
              b"of line 4, which sorts in front of it",
              b"list.skr:4: warning: replaced by line 3, whose text sorts last"]),
            ("an empty key", skr(b"950", b"VC", b"american.MAIN.=x"),
             [b"list.skr:3: warning: the key is empty: the game never looks it up"]),
            ("a zero byte", skr(b"950", b"VC", b"american.MAIN.A=x") + b"\0rest\r\n",
             [b"list.skr:4: warning: a zero byte ends the list here: the 7 bytes from it on are not read"]),
            ("a zero byte within a line", b"950\r\nVC\r\namerican.MAIN.A=x\0",
             [b"list.skr:3: warning: a zero byte ends the list here: the 1 byte from it on are not read"]),
            ("UTF-8", skr(b"950", b"VC", b"american.MAIN.A=plain", b"american.MAIN.B=caf\xc3\xa9"),
             [b"list.skr:4: warning: the list looks UTF-8 encoded (0xC3 0xA9 here is one character): the games read "
              b"each byte as a glyph code; lists are 8-bit text: convert the list with lingofix --from-utf8 --vc "
              b"list.skr OUT.skr",
              b"list.skr:4: " + GLYPH % b"C3"]),
            ("Latin-1 is no UTF-8", skr(b"950", b"VC", b"american.MAIN.A=caf\xe9 \xc3\xa9"),
             [b"list.skr:3: " + GLYPH % b"E9"]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                result = self.check(text)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertEqual(result.stdout.split(b"\n")[:-2], expected)

    def test_keys_added_to_a_mission_table_that_main_holds(self):
        text = skr(b"950", b"VC", b"american.PIZZA.A=hidden by the file", b"american.MAIN.N=main", b"american.PIZZA.N=2",
                   b"american.PIZZA.C=changed", b"american.PIZZA.D=new", b"american.MAIN.B=changed")
        before = snapshot(self.path("game"))
        result = self.check(text, "-PATH=game")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout.split(b"\n"), [
            b"list.skr:3: warning: the key A is added to PIZZA, and MAIN of american.gxt holds it" + HIDDEN,
            b"list.skr:5: warning: the key N is added to PIZZA, and line 4 gives it to MAIN" + HIDDEN,
            b"1 file, 2 tables, 2 keys to change, 4 keys to add, 2 warnings", b""])
        self.assertEqual(snapshot(self.path("game")), before)
        # Without the game folder nothing tells an added key from a changed one.
        self.assertEqual(self.check(text).stdout, b"1 file, 2 tables, 6 keys\n")

    def test_a_run_warns_of_a_text_too_long_to_show(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.L=" + b"x" * 300, b"american.MAIN.S=short"))
        for extra in ([], ["--dry-run"]):
            with self.subTest(extra=extra):
                result = self.run_program([program("lingofix"), "-FILE=list.skr", "-PATH=game", "-QUIET=1", *extra])
                self.assertEqual(result.returncode, 0, result.stderr)
                # once, before the run patches, with its line, in the check's words
                self.assertEqual(result.stderr,
                                 b"list.skr:3: warning: the text has 300 characters; the games show at most 255\n")
                self.assertNotIn(b"arning", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
