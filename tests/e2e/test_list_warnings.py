"""What the check knows about a list on its own, a run and the builder say too: each case goes
through a run, the builder and the check, with the words, the stream and the exit status."""
import os
import re
import subprocess
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, skr

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"WELCOME", "Welcome")]), (b"ASSIN1", [(b"ASM1_1", "go")])])
UPDATED = b"Your gta language files have been updated by gta Skrivo.\n\nhttps://lingofix.example\n"


def warning(line, text):
    return b"list.skr:%d: warning: %s" % (line, text)


UTF8 = warning(3, b"the list looks UTF-8 encoded (0xC3 0xA0 here is one character): the games read each byte as a "
                  b"glyph code; lists are 8-bit text: convert the list with lingofix --from-utf8 --vc list.skr OUT.skr")


def undrawn(code):
    return warning(3, b"character %s is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry the games' "
                      b"glyph codes, not Latin-1" % code)


def small(what, name):
    return warning(3, b"the %s %s is not in capitals, and the games compare names byte by byte: write %s"
                      % (what, name, name.upper()))


UNDRAWN_C3, UNDRAWN_E9 = undrawn(b"0xC3"), undrawn(b"0xE9")
SMALL_TABLE, SMALL_MISSION, SMALL_KEY = small(b"table name", b"main"), small(b"table name", b"Assin1"), small(b"key", b"accura")
# "Well done" sorts after "Mission passed, corrected": the earlier line wins
TWICE = warning(4, b"replaced by line 3, whose text sorts last")
TILDES = warning(3, b"the text has an odd number of ~: the games read a ~ token up to the next ~, past the end of "
                    b"this text")
BIG = warning(3, b"the text has 129 characters; shown as a big message (mid-screen), the games cut it at 128")
LONG = warning(3, b"the text has 300 characters; the games show at most 255")

# (name, entry lines, warnings in line order, whether they put wrong text into the game)
CASES = [
    ("saved by a UTF-8 editor", [b"american.MAIN.WELCOME=Bienvenue \xc3\xa0 Vice"], [UTF8, UNDRAWN_C3], True),
    ("a Latin-1 letter", [b"american.MAIN.WELCOME=caf\xe9"], [UNDRAWN_E9], True),
    ("a table name in small letters", [b"american.main.ACCURA=x"], [SMALL_TABLE], True),
    ("a mission table in small letters", [b"american.Assin1.ASM1_1=x"], [SMALL_MISSION], True),
    ("a key in small letters", [b"american.MAIN.accura=x"], [SMALL_KEY], False),
    ("a key given twice", [b"american.MAIN.A=Well done", b"american.MAIN.A=Mission passed, corrected"], [TWICE],
     False),
    ("an odd number of ~", [b"american.MAIN.A=~r~red~w"], [TILDES], False),
    ("a text past a big message", [b"american.MAIN.A=" + b"b" * 129], [BIG], False),
    ("a text past the games' buffer", [b"american.MAIN.A=" + b"l" * 300], [LONG], False),
    ("a list without warnings", [b"american.MAIN.A=fine"], [], False),
]


class ListWarningsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")

    def lingofix(self, *args, exe=None, cwd=None):
        return self.run_program([exe or program("lingofix"), *args], cwd=cwd)

    def test_each_warning_through_the_check_a_run_and_the_builder(self):
        # A copy as packaging strips it: a sanitizer build keeps its symbols and is too long.
        subprocess.run(["strip", "-o", self.path("base"), program("lingofix")], check=True)
        for name, entries, warnings, wrong in CASES:
            with self.subTest(name):
                self.write("game/text/american.gxt", VC_FILE)
                self.write("list.skr", skr(b"950", b"VC", *entries))
                said = b"".join(line + b"\n" for line in warnings)

                # The check: its findings on standard output, exit 0 with warnings only.
                check = self.lingofix("--check", "list.skr")
                self.assertEqual(check.returncode, 0, check.stdout)
                self.assertEqual(check.stdout.splitlines()[:-1], warnings)
                self.assertEqual(check.stderr, b"")

                # A run: the same lines on standard error before it patches, and it patches.
                run = self.lingofix("-FILE=list.skr", "-PATH=game", "-QUIET=1")
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, UPDATED, said))
                self.assertNotEqual(self.read("game/text/american.gxt"), VC_FILE)

                # The builder: the same lines first; wrong text only with --force.
                output = self.path("gxtpatch")
                built = self.lingofix("--build-standalone", "list.skr", "--base=" + self.path("base"),
                                      "--output=" + output, "--path=game", "--quiet")
                if wrong:
                    first = next(line for line in warnings if line not in (TWICE, TILDES, BIG, LONG, SMALL_KEY))
                    self.assertEqual((built.returncode, built.stdout), (1, b""))
                    self.assertEqual(built.stderr, said + b"lingofix: error: No standalone patcher was created: the "
                                     b"list would put wrong text into every player's game (" + first +
                                     b"); mend the list, or build the patcher as it is with --force\n")
                    self.assertFalse(os.path.exists(output))
                    built = self.lingofix("--build-standalone", "list.skr", "--base=" + self.path("base"),
                                          "--output=" + output, "--path=game", "--quiet", "--force")
                self.assertEqual((built.returncode, built.stderr), (0, said))
                self.assertTrue(os.path.exists(output))

                # A player's run of the patcher says nothing new of the list's lines: only, as ever, of
                # a text the game cuts, where it applies it.
                os.chmod(output, 0o755)
                self.write("game/text/american.gxt", VC_FILE)
                played = self.lingofix(exe=output)
                cut = (b"lingofix: warning: the text of american.MAIN.A has 300 characters; the games show at most "
                       b"255\n") if LONG in warnings else b""
                self.assertEqual((played.returncode, played.stdout, played.stderr), (0, UPDATED, cut))
                os.remove(output)

    def test_the_game_folder_checks_say_when_they_are_skipped(self):
        self.write("game/text/american.gxt", VC_FILE)
        self.write("list.skr", skr(b"950", b"VC", b"american.MAINX.A=x"))
        skipped = (b"The game folder was not checked, as the list has errors: whether its files load and are of the "
                   b"list's game, keys that MAIN hides, and the tables' and the games' limits. Mend the errors and "
                   b"check again.")
        cases = [
            (["--check", "list.skr", "-PATH=game"], 1, True),
            (["--check", "list.skr"], 1, False),  # no game folder to skip
            (["--check", "list.skr", "-PATH=game", "--quiet"], 1, False),  # errors only
        ]
        for args, status, said in cases:
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stdout.endswith(skipped + b"\n"), said, result.stdout)
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=x"))
        self.assertNotIn(b"not checked", self.lingofix("--check", "list.skr", "-PATH=game").stdout)

    def test_a_game_folder_without_text_is_asked_after(self):
        self.write("game/text/american.gxt", VC_FILE)
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=x"))
        question = b"'game/text' has no text folder; is the game folder 'game/text/..'?"
        not_game = (b"'elsewhere' has no text folder, so it is not a game folder; name the one with gta-vc.exe or "
                    b"gta3.exe and text in it")
        self.write("elsewhere/readme.txt", b"")
        cases = [
            (["-FILE=list.skr", "-PATH=game/text", "-QUIET=1"], b"", b"lingofix: error: " + question + b" Patch aborted!\n"),
            (["-FILE=list.skr", "-PATH=elsewhere", "-QUIET=1"], b"", b"lingofix: error: " + not_game + b". Patch aborted!\n"),
            (["--check", "list.skr", "-PATH=game/text"], b"list.skr:3: error: " + question +
             b"\n1 file, 1 table, 0 keys to change, 0 keys to add, 1 error\n", b""),
        ]
        for args, out, err in cases:
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, out, err))
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)


class NamesTest(TempFolderTest):
    def test_one_file_in_two_letter_cases_counts_once(self):
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=x", b"American.MAIN.B=y"))
        result = self.run_program([program("lingofix"), "--check", "list.skr"])
        self.assertEqual((result.returncode, result.stdout), (0, b"1 file, 1 table, 2 keys\n"))

    def test_the_diff_of_a_game_folder_prints_paths_with_slashes(self):
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)
        result = self.run_program([program("lingofix"), "--diff", "-PATH=game"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"lingofix: warning: No original is kept for game/text/american.gxt "
                                        b"(game/text/gta Lingofix Backup/Original/american.gxt).\n"
                                        b"lingofix: error: No GXT file in game/text has a kept original; nothing to "
                                        b"compare.\nlingofix: no list was written.\n")


class WordsAgreeTest(TempFolderTest):
    """--help, the man page and the README say what the program does (which the tests above and
    beside this one assert): no progress with -QUIET=1, the exit statuses, the --utf8 modes,
    the messages' form, the builder's --force."""

    def test_the_help_the_man_page_and_the_readme_agree(self):
        source = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
        with open(os.path.join(source, "docs", "lingofix.1")) as f:
            # The page's words without its macros, quotes and escapes.
            roff = f.read().replace("\\-", "-").replace("\\c\n", "").replace("\\&", "").replace('"', "")
            man = re.sub(r" ([,.;:)])", r"\1", " ".join(re.sub(r"^\.[A-Z]+ ?", "", line)
                                                        for line in roff.splitlines()).replace("  ", " "))
            man = " ".join(man.split())
        with open(os.path.join(source, "README.md")) as f:
            readme = " ".join(f.read().split())
        help_text = " ".join(self.run_program([program("lingofix"), "--help"]).stdout.decode().split())
        build_help = " ".join(self.run_program([program("lingofix"), "--build-standalone", "--help"]).stdout.decode()
                              .split())
        claims = [
            (help_text, "no welcome lines and no progress"),
            (readme, "no welcome lines and no progress"),
            (man, "no window and no progress"),
            (help_text, "2 after a usage error or for a list that cannot be read"),
            (readme, "2 after a usage error"),
            (readme, "or for a list that does not exist or cannot be read"),
            (man, "A usage error, or a list"),
            (help_text, "--utf8 with --dry-run, --check or --diff"),
            (readme, "`--utf8` shows texts as UTF-8 in `--dry-run`, `--check`, `--diff`"),
            (man, "(with --dry-run, --check and --diff)"),
            (help_text, "lingofix: error: ..., lingofix: warning: ..."),
            (readme, "`lingofix: error: ...` or `lingofix: warning: ...`"),
            (man, "lingofix: error: text or lingofix: warning: text"),
            (build_help, "unless --force says it is meant"),
            (readme, "unless the author says it is meant with `--force`"),
            (man, "unless --force says it is meant"),
        ]
        for text, claim in claims:
            with self.subTest(claim=claim):
                self.assertIn(claim, text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
