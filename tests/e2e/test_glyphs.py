"""The games' glyph codes in UTF-8: gxt-dump and gxt-make --utf8, lingofix --from-utf8, and
the previews with --utf8."""
import os
import sys
import unittest

from gxt_files import game_multi_file, multi_file, single_file
from harness import TempFolderTest, program, snapshot

SOURCE = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))

# Every code from 0x01 to 0xFF, and a 16-bit one, in both layouts.
EVERY_CODE = "".join(chr(c) for c in range(1, 256)) + "\u3042"
FRENCH_VC = multi_file([(b"MAIN", [(b"FAIL", "Tu as \x9echou\x9e lamentablement!"), (b"B", "beta")])])


def skr(*lines):
    return b"".join(line + b"\r\n" for line in lines)


class GlyphToolsTest(TempFolderTest):
    def tool(self, *args):
        return self.run_program([program(args[0]), *args[1:]])

    def test_dump_then_make_with_utf8_gives_the_same_file(self):
        for layout, data in (("--vc", game_multi_file([(b"MAIN", [(b"ALL", EVERY_CODE), (b"E", "")]),
                                                       (b"PIZZA", [(b"P", "\x9e\\")])])),
                             ("--g3", single_file([(b"ALL", EVERY_CODE), (b"FR", "\x97 bient\xa7t")]))):
            with self.subTest(layout=layout):
                self.write("in.gxt", data)
                dumped = self.tool("gxt-dump", "--utf8", self.path("in.gxt"))
                self.assertEqual(dumped.returncode, 0, dumped.stderr)
                dumped.stdout.decode("utf-8")  # all of it UTF-8
                self.write("dump.txt", dumped.stdout)
                made = self.tool("gxt-make", "--utf8", layout, self.path("dump.txt"), self.path("out.gxt"))
                self.assertEqual(made.returncode, 0, made.stderr)
                self.assertEqual(self.read("out.gxt"), data)

    def test_make_reads_past_a_byte_order_mark(self):
        self.write("in.txt", "\ufeffMAIN\tK\tété\n".encode())
        made = self.tool("gxt-make", "--utf8", "--vc", self.path("in.txt"), self.path("out.gxt"))
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.read("out.gxt"), game_multi_file([(b"MAIN", [(b"K", "\x9et\x9e")])]))

    def test_a_french_line_with_and_without_utf8(self):
        self.write("french.gxt", FRENCH_VC)
        plain = self.tool("gxt-dump", self.path("french.gxt"))
        self.assertEqual(plain.stdout.split(b"\n")[0], b"MAIN\tFAIL\tTu as \\u009Echou\\u009E lamentablement!")
        readable = self.tool("gxt-dump", "--utf8", self.path("french.gxt"))
        self.assertEqual(readable.stdout.decode("utf-8").split("\n")[0], "MAIN\tFAIL\tTu as échoué lamentablement!")

    def test_the_layout_chooses_the_table(self):
        # "¡" is 0xB0 in gta 3's font; vice city draws it at 0x5E, where ASCII has "^", and
        # nothing at 0xB0.
        self.write("g3.gxt", single_file([(b"K", "\xb0Hola! ^_")]))
        self.write("vc.gxt", game_multi_file([(b"MAIN", [(b"K", "^Hola! 1_ \xb0")])]))
        self.assertEqual(self.tool("gxt-dump", "--utf8", self.path("g3.gxt")).stdout, "MAIN\tK\t¡Hola! ^_\n".encode())
        self.assertEqual(self.tool("gxt-dump", "--utf8", self.path("vc.gxt")).stdout,
                         "MAIN\tK\t¡Hola! 1º \\u00B0\n".encode())
        self.write("in.txt", "MAIN\tK\t¡Hola! 1º \\u00B0\n".encode())
        made = self.tool("gxt-make", "--utf8", "--vc", self.path("in.txt"), self.path("out.gxt"))
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.read("out.gxt"), self.read("vc.gxt"))
        # An ASCII sign that vice city draws as another has no glyph of its own.
        self.write("in.txt", "MAIN\tK\tHola!^\n".encode())
        made = self.tool("gxt-make", "--utf8", "--vc", self.path("in.txt"), self.path("new.gxt"))
        self.assertEqual(made.returncode, 1)
        self.assertEqual(made.stderr.decode(), self.path("in.txt") + ":1: column 13: \"^\" (U+005E) has no glyph in gta vice "
                                               "city's European font\n")
        self.assertFalse(os.path.exists(self.path("new.gxt")))

    def test_make_refuses_what_it_cannot_write(self):
        cases = [("a letter without a glyph", "MAIN\tOK\tfine\nMAIN\tK\tnaïve ã\n".encode(), "in.txt:2: column 14: \"ã\" (U+00E3)"),
                 ("Latin-1", b"MAIN\tK\tcaf\xe9\n", "in.txt:1: column 11: invalid UTF-8: the byte 0xE9 begins no character")]
        for name, text, message in cases:
            with self.subTest(name):
                self.write("in.txt", text)
                made = self.run_program([program("gxt-make"), "--utf8", "--g3", "in.txt", "out.gxt"])
                self.assertEqual(made.returncode, 1)
                self.assertTrue(made.stderr.decode().startswith(message), made.stderr)
                self.assertFalse(os.path.exists(self.path("out.gxt")))
        # Without --utf8 the bytes are units, as before.
        made = self.run_program([program("gxt-make"), "--g3", "in.txt", "out.gxt"])
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.tool("gxt-dump", self.path("out.gxt")).stdout, b"MAIN\tK\tcaf\\u00E9\n")

    def test_a_table_of_its_own(self):
        self.write("ru.tsv", "# code\tcharacter\tname\n0xC0\tА\tCYRILLIC CAPITAL LETTER A\n0xC1\tБ\n".encode())
        self.write("in.txt", "MAIN\tK\tАБ \\u009E\n".encode())
        made = self.tool("gxt-make", "--glyphs=" + self.path("ru.tsv"), "--vc", self.path("in.txt"),
                         self.path("out.gxt"))
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.read("out.gxt"), game_multi_file([(b"MAIN", [(b"K", "\xc0\xc1 \x9e")])]))
        dumped = self.tool("gxt-dump", "--glyphs=" + self.path("ru.tsv"), self.path("out.gxt"))
        self.assertEqual(dumped.stdout, "MAIN\tK\tАБ \\u009E\n".encode())
        self.write("bad.tsv", b"0xC0\t\xd0\x90\n0xC0\t\xd0\x91\n")
        refused = self.tool("gxt-dump", "--glyphs=" + self.path("bad.tsv"), self.path("out.gxt"))
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stdout, b"")
        self.assertEqual(refused.stderr.decode(), self.path("bad.tsv") + ":2: the code 0xC0 is on line 1 already\n")
        missing = self.tool("gxt-dump", "--glyphs=" + self.path("absent.tsv"), self.path("out.gxt"))
        self.assertEqual(missing.returncode, 1)
        self.assertIn(b"could not read", missing.stderr)

    def test_the_committed_tables_are_tables_for_glyphs(self):
        # The files in data/glyphs/ serve as --glyphs tables as they are.
        self.write("fr.gxt", FRENCH_VC)
        for name in ("vicecity-european.tsv", "gta3-european.tsv"):
            with self.subTest(name):
                dumped = self.tool("gxt-dump", "--glyphs=" + os.path.join(SOURCE, "data", "glyphs", name),
                                   self.path("fr.gxt"))
                self.assertEqual(dumped.returncode, 0, dumped.stderr)
                self.assertIn("Tu as échoué".encode(), dumped.stdout)


class LingofixTest(TempFolderTest):
    def lingofix(self, *args):
        return self.run_program([program("lingofix"), *args])


class FromUtf8Test(LingofixTest):
    UTF8_LIST = "950\r\nVC\r\nQUIET=1\r\nfrench.MAIN.FAIL=Tu as réussi, bravo à toi!\r\nfrench.PIZZA.P=Pizzéria ¿sí?\r\n"
    CODED_LIST = (b"950\r\nVC\r\nQUIET=1\r\nfrench.MAIN.FAIL=Tu as r\x9eussi, bravo \x97 toi!\r\n"
                  b"french.PIZZA.P=Pizz\x9eria \xafs\xa2?\r\n")

    def setUp(self):
        super().setUp()
        for game in ("utf8", "codes"):
            self.write(game + "/gta-vc.exe", b"exe")
            self.write(game + "/text/french.gxt", FRENCH_VC)

    def test_a_converted_list_patches_as_the_list_written_in_codes(self):
        self.write("mod.txt", self.UTF8_LIST.encode())
        self.write("coded.skr", self.CODED_LIST)
        converted = self.lingofix("--from-utf8", "--vc", "mod.txt", "mod.skr")
        self.assertEqual(converted.returncode, 0, converted.stderr)
        self.assertEqual(converted.stdout + converted.stderr, b"")
        self.assertEqual(self.read("mod.skr"), self.CODED_LIST)
        for game, list_name in (("utf8", "mod.skr"), ("codes", "coded.skr")):
            result = self.lingofix("-FILE=" + list_name, "-PATH=" + game)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        patched = self.read("utf8/text/french.gxt")
        self.assertNotEqual(patched, FRENCH_VC)
        self.assertEqual(patched, self.read("codes/text/french.gxt"))
        dumped = self.run_program([program("gxt-dump"), "--utf8", self.path("utf8/text/french.gxt")])
        self.assertIn("MAIN\tFAIL\tTu as réussi, bravo à toi!\n".encode(), dumped.stdout)
        self.assertIn("PIZZA\tP\tPizzéria ¿sí?\n".encode(), dumped.stdout)

    def test_vice_city_draws_inverted_exclamation_and_ordinal_below_0x80(self):
        self.write("mod.txt", "950\nVC\nspanish.MAIN.A=¡Hola, 1º!\n".encode())
        converted = self.lingofix("--from-utf8", "--vc", "mod.txt")
        self.assertEqual((converted.returncode, converted.stderr), (0, b""))
        self.assertEqual(converted.stdout, b"950\nVC\nspanish.MAIN.A=^Hola, 1_!\n")

    def test_standard_output_without_a_second_name(self):
        self.write("mod.txt", b"\xef\xbb\xbf" + "950\nG3\namerican.MAIN.A=¡Olé!\n".encode())
        converted = self.lingofix("--from-utf8", "--g3", "mod.txt")
        self.assertEqual(converted.returncode, 0, converted.stderr)
        self.assertEqual(converted.stdout, b"950\nG3\namerican.MAIN.A=\xb0Ol\x9e!\n")

    def test_errors_name_line_and_column_and_write_nothing(self):
        cases = [
            ("a letter without a glyph", "950\r\nVC\r\nfrench.MAIN.A=ok\r\nfrench.MAIN.B=Ça coûte 5 €\r\n".encode(),
             "mod.txt:4:26: error: \"€\" (U+20AC) has no glyph in gta vice city's European font\n"),
            ("a letter of gta 3 alone", "950\nVC\nfrench.MAIN.A=¡Hola, 1º!\nfrench.MAIN.B=x\u00b0".encode(),
             "mod.txt:4:16: error: \"°\" (U+00B0) has no glyph in gta vice city's European font\n"),
            ("Latin-1", b"950\nVC\nfrench.MAIN.A=caf\xe9\n",
             "mod.txt:3:18: error: invalid UTF-8: the byte 0xE9 begins no character\n"),
            ("a bad header", b"9\xc3\n", "mod.txt:1:2: error: invalid UTF-8: the byte 0xC3 begins no character\n"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                self.write("mod.txt", text)
                self.write("old.skr", b"kept")
                before = snapshot(self.dir)
                for out in (["old.skr"], ["new.skr"], []):
                    result = self.lingofix("--from-utf8", "--vc", "mod.txt", *out)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr.decode(), message)
                    self.assertEqual(snapshot(self.dir), before)

    def test_the_wrong_game_is_a_warning(self):
        self.write("mod.txt", "950\nVC\nfrench.MAIN.A=é\n".encode())
        result = self.lingofix("--from-utf8", "--g3", "mod.txt", "mod.skr")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"mod.txt:2: warning: the type line is VC; the list was converted with "
                                        b"gta 3's European font\n")
        self.assertEqual(self.read("mod.skr"), b"950\nVC\nfrench.MAIN.A=\x9e\n")

    def test_a_table_of_its_own(self):
        self.write("ru.tsv", "0xC0\tА\n0xC1\tБ\n0x0400\tЖ\n".encode())
        self.write("mod.txt", "950\nVC\nfrench.MAIN.A=АБ\n".encode())
        result = self.lingofix("--from-utf8", "--glyphs=ru.tsv", "mod.txt")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"950\nVC\nfrench.MAIN.A=\xc0\xc1\n")
        self.write("mod.txt", "950\nVC\nfrench.MAIN.A=АЖ\n".encode())
        result = self.lingofix("--from-utf8", "--glyphs=ru.tsv", "mod.txt")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), "mod.txt:3:16: error: \"Ж\" (U+0416) has the code 0x0400 in ru.tsv, "
                                                 "but a list holds codes of one byte\n")

    def test_command_line_mistakes(self):
        self.write("mod.txt", b"950\nVC\n")
        for args in (["--from-utf8", "mod.txt"], ["--from-utf8", "--vc", "--g3", "mod.txt"],
                     ["--from-utf8", "--vc"], ["--from-utf8", "--vc", "a", "b", "c"],
                     ["--from-utf8", "--vc", "--force", "mod.txt"]):
            with self.subTest(args=args):
                before = snapshot(self.dir)
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"usage: lingofix --from-utf8", result.stderr)
                self.assertEqual(snapshot(self.dir), before)
        result = self.lingofix("--from-utf8", "--vc", "absent.txt")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"absent.txt: the list cannot be read", result.stderr)
        self.assertIn(b"--from-utf8", self.lingofix("--help").stdout)
        self.assertIn(b"--glyphs=FILE", self.lingofix("--from-utf8", "--help").stdout)


class PreviewsInUtf8Test(LingofixTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/french.gxt", FRENCH_VC)

    def test_dry_run_prints_the_texts_in_utf8(self):
        self.write("mod.skr", skr(b"950", b"VC", b"french.MAIN.FAIL=Tu as r\x9eussi!", b"french.MAIN.N=\x97 \\"))
        before = snapshot(self.dir)
        result = self.lingofix("-FILE=mod.skr", "-PATH=game", "--dry-run", "--utf8")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Would change in french.GXT:\nMAIN\tFAIL\tTu as échoué lamentablement! -> Tu as réussi!\n"
                      "Would add to french.GXT:\nMAIN\tN\tà \\u005C\n".encode(), result.stdout)
        plain = self.lingofix("-FILE=mod.skr", "-PATH=game", "--dry-run")
        self.assertIn(b"MAIN\tFAIL\tTu as \\u009Echou\\u009E lamentablement! -> Tu as r\\u009Eussi!\n", plain.stdout)
        self.write("ru.tsv", "0x9E\tЖ\n".encode())
        own = self.lingofix("-FILE=mod.skr", "-PATH=game", "--dry-run", "--glyphs=ru.tsv")
        self.assertIn("MAIN\tFAIL\tTu as ЖchouЖ lamentablement! -> Tu as rЖussi!\n".encode(), own.stdout)
        self.assertEqual(snapshot(self.dir), {**before, "ru.tsv": "0x9E\tЖ\n".encode()})

    def test_check_names_the_conversion_for_a_utf8_list(self):
        self.write("mod.skr", skr(b"950", b"VC", b"french.MAIN.B=fine", "french.MAIN.A=réussi".encode(),
                                  "french.MAIN.C=à".encode()))
        result = self.lingofix("--check", "mod.skr")
        self.assertEqual(result.returncode, 0)
        hints = [line for line in result.stdout.split(b"\n") if b"--from-utf8" in line]
        self.assertEqual(len(hints), 1)
        self.assertTrue(hints[0].startswith(b"mod.skr:4: warning: the list looks UTF-8 encoded"), hints[0])
        self.assertTrue(hints[0].endswith(b": convert the list with lingofix --from-utf8 --vc mod.skr OUT.skr"), hints[0])
        self.write("mod.skr", skr(b"950", b"VC", b"french.MAIN.A=r\x9eussi"))
        self.assertNotIn(b"--from-utf8", self.lingofix("--check", "mod.skr").stdout)

    def test_check_quotes_list_texts_in_utf8(self):
        self.write("mod.skr", skr(b"950", b"Vi\x9e", b"french.MAIN.A=x"))
        self.assertIn("mod.skr:2: warning: the type line \"Vié\" is read as gta 3".encode(),
                      self.lingofix("--check", "mod.skr", "--utf8").stdout)
        self.assertIn(b"mod.skr:2: warning: the type line \"Vi\x9e\" is read as gta 3",
                      self.lingofix("--check", "mod.skr").stdout)

    def test_check_and_dry_run_take_a_table_of_their_own(self):
        self.write("mod.skr", skr(b"950", b"R\xc0", b"french.MAIN.A=x"))
        self.write("ru.tsv", "0xC0\tЖ\n".encode())
        self.assertIn("mod.skr:2: warning: the type line \"RЖ\" is read as gta 3".encode(),
                      self.lingofix("--check", "mod.skr", "--glyphs=ru.tsv").stdout)
        for args in (["--check", "mod.skr"], ["-FILE=mod.skr", "-PATH=game", "--dry-run"]):
            for table, message in (("--glyphs=absent.tsv", b"absent.tsv: the glyph table cannot be read"),
                                   ("--glyphs=", b": the glyph table cannot be read"),
                                   ("--glyphs=mod.skr", b"mod.skr:1: expected CODE<TAB>CHARACTER<TAB>NAME")):
                with self.subTest(args=args, table=table):
                    result = self.lingofix(*args, table)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")
                    self.assertIn(message, result.stderr)

    def test_utf8_goes_with_the_previews_only(self):
        self.write("mod.skr", skr(b"950", b"VC", b"french.MAIN.A=x"))
        before = snapshot(self.dir)
        for args in (["-FILE=mod.skr", "-PATH=game", "--utf8"], ["--restore", "-PATH=game", "--utf8"]):
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"--utf8 and --glyphs= go with --check or --dry-run", result.stderr)
                self.assertEqual(snapshot(self.dir), before)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
