"""gxt-dump then gxt-make of a file laid out as the games' files are gives its bytes; gxt-make
refuses what a patch run refuses to save, at the line that brings it, and warns of units the
font does not draw; gxt-dump --utf8 says when a file's codes are of another font."""
import subprocess
import sys
import unittest

from gxt_files import game_multi_file, game_single_file
from harness import TempFolderTest, program

# Every code each game's European font draws: printable ASCII, then the accented letters.
VC_DRAWN = "".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0x80, 0xB0))
G3_DRAWN = "".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0x80, 0xB1))

# Texts out of key order, as a mission's lines stand together; texts of odd length, so that
# vice city's blocks end on an odd pair and take padding.
VC_FILE = game_multi_file([
    (b"MAIN", [(b"ZED", "the story begins"), (b"ALL", VC_DRAWN), (b"M_FAIL", "Tu as \x9echou\x9e"), (b"B", "^Hola!")]),
    (b"PIZZA2", [(b"P2", "x")]),
    (b"PIZZA", [(b"PZ_9", "second"), (b"PZ_1", "first one"), (b"PZ_5", "")]),
    (b"T1", [(b"K", "ab")]),
])
G3_FILE = game_single_file([(b"TITLE", "gta 3"), (b"ALL", G3_DRAWN), (b"FR", "\x97 bient\xa7t"), (b"A", "\xb0Ol\x9e!")])


class RoundTripTest(TempFolderTest):
    def tool(self, *args, stdin=None):
        return subprocess.run([program(args[0]), *args[1:]], cwd=self.dir, input=stdin, capture_output=True,
                              timeout=60)

    def test_dump_then_make_gives_the_files_bytes(self):
        self.assertEqual(len(VC_FILE) % 4, 0)
        for layout, data in (("--vc", VC_FILE), ("--g3", G3_FILE)):
            for options in ([], ["--utf8"]):
                with self.subTest(layout=layout, options=options):
                    self.write("in.gxt", data)
                    dumped = self.tool("gxt-dump", *options, "in.gxt")
                    self.assertEqual((dumped.returncode, dumped.stderr), (0, b""))
                    # Each table's lines in the order of its texts, not of its keys.
                    keys = [line.split(b"\t")[1] for line in dumped.stdout.splitlines()]
                    self.assertEqual(keys[:2], [b"ZED", b"ALL"] if layout == "--vc" else [b"TITLE", b"ALL"])
                    self.write("dump.txt", dumped.stdout)
                    made = self.tool("gxt-make", *options, layout, "dump.txt", "-")
                    self.assertEqual((made.returncode, made.stderr), (0, b""))
                    self.assertTrue(made.stdout == data)
                    piped = self.tool("gxt-make", *options, layout, "-", "-", stdin=dumped.stdout)
                    self.assertTrue(piped.stdout == data)

    def test_an_edit_changes_only_what_it_edits(self):
        for layout, data in (("--vc", VC_FILE), ("--g3", G3_FILE)):
            with self.subTest(layout=layout):
                self.write("in.gxt", data)
                dump = self.tool("gxt-dump", "in.gxt").stdout
                self.assertIn(b"\tFR\t" if layout == "--g3" else b"\tPZ_9\tsecond\n", dump)
                old, new = ("\x97 bient\xa7t", "\x97 demain!") if layout == "--g3" else ("second", "deuxi\x9e")
                edited = dump.replace(old.encode("latin-1").replace(b"\x97", b"\\u0097").replace(b"\xa7", b"\\u00A7"),
                                      new.encode("latin-1").replace(b"\x97", b"\\u0097").replace(b"\x9e", b"\\u009E"))
                self.assertNotEqual(edited, dump)
                made = self.tool("gxt-make", layout, "-", "-", stdin=edited)
                self.assertEqual((made.returncode, made.stderr), (0, b""))
                at = data.index(old.encode("utf-16-le"))
                self.assertTrue(made.stdout == data[:at] + new.encode("utf-16-le") + data[at + 2 * len(old):])

    def test_make_refuses_what_a_save_refuses_at_the_line_that_brings_it(self):
        def rows(table, count, text=b"x"):
            return b"".join(b"%s\tK%05d\t%s\n" % (table, k, text) for k in range(count))
        many = b"MAIN\tK\tx\n" + b"".join(b"T%02d\tK\tx\n" % t for t in range(1, 95))
        cases = [
            ("no MAIN", "--vc", b"T1\tK\tx\nT2\tK\tx\n",
             b"1: the file would hold no table MAIN, which gta vice city reads first"),
            ("MAIN not first", "--vc", b"T1\tK\tx\nMAIN\tK\tx\n",
             b"1: the file would not begin with the table MAIN, which gta vice city reads first"),
            ("a table behind the one whose name begins it", "--vc", b"MAIN\tK\tx\nPIZZA\tK\tx\nT1\tK\tx\nPIZZA2\tK\tx\n",
             b"4: the file would list the table PIZZA2 behind PIZZA; gta vice city would find PIZZA for it"),
            ("a table whose name begins with MAIN", "--vc", b"MAIN\tK\tx\nMAIN2\tK\tx\n",
             b"2: the file would list the table MAIN2 behind MAIN; gta vice city would find MAIN for it"),
            ("more than 90 tables", "--vc", many, b"91: the file would hold 95 tables; gta vice city reads at most 90"),
            ("a gta 3 file of 262,144 bytes or more", "--g3", rows(b"MAIN", 3000, b"x" * 40),
             b"2789: the file would be 282,016 bytes long; gta 3 reads at most 262,143 bytes"),
            ("a second table in gta 3", "--g3", b"MAIN\tK\tx\nT1\tK\tx\n",
             b"2: the file would need the table T1; gta 3 reads one table, MAIN"),
            ("a zero byte in a key", "--vc", b"MAIN\tA\0B\tx\n",
             b"1: a table name or key holds a zero byte, which ends it in the file"),
            # A key given twice before the line that brings a limit is named first.
            ("a repeat first", "--vc", b"T1\tK\tx\nT1\tK\ty\nMAIN\tK\tx\n", b"2: key K of table T1 is given twice, first on line 1"),
        ]
        for name, layout, text, problem in cases:
            with self.subTest(name):
                self.write("in.txt", text)
                made = self.tool("gxt-make", layout, "in.txt", "out.gxt")
                self.assertEqual((made.returncode, made.stderr), (1, b"in.txt:" + problem + b"\n"))
        # Just within: 90 tables, a gta 3 file of 262,143 bytes or less.
        self.write("in.txt", many.split(b"T90\t")[0])
        self.assertEqual(self.tool("gxt-make", "--vc", "in.txt", "out.gxt").returncode, 0)
        self.write("in.txt", rows(b"MAIN", 2788, b"x" * 40))
        self.assertEqual(self.tool("gxt-make", "--g3", "in.txt", "out.gxt").returncode, 0)
        self.assertLessEqual(len(self.read("out.gxt")), 262143)

    def test_make_warns_of_units_the_font_does_not_draw(self):
        vc, g3 = b"gta vice city's European font", b"gta 3's European font"
        latin = b"(texts hold the games' glyph codes, not Latin-1)"
        cases = [
            ("an escape", "--vc", [], b"MAIN\tA\tok\nMAIN\tB\tcaf\\u00E9\n", [b"2:11: warning: 0xE9 is not drawn by " + vc + b" " + latin]),
            ("a raw byte", "--g3", [], b"MAIN\tB\tcaf\xe9 \xe9\n", [b"1:11: warning: 0xE9 is not drawn by " + g3 + b" " + latin]),
            ("UTF-8 without --utf8", "--g3", [], "MAIN\tB\tOlé\n".encode(),
             [b"1:10: warning: 0xC3 is not drawn by " + g3 + b" (the text looks like UTF-8, which --utf8 reads)"]),
            ("a control and a 16-bit unit with --utf8", "--vc", ["--utf8"], "MAIN\tB\té\\u0009\nMAIN\tC\tà\\u0100\n".encode(),
             [b"1:9: warning: 0x09 is not drawn by " + vc + b" (the game shows nothing there)",
              b"2:9: warning: 0x0100 is not drawn by " + vc + b" (the game shows nothing there)"]),
            ("vice city's 0xB0", "--vc", [], b"MAIN\tB\t\\u00B0\n", [b"1:8: warning: 0xB0 is not drawn by " + vc + b" " + latin]),
            ("ten lines, then a count", "--vc", [], b"".join(b"MAIN\tK%02d\t\\u00FF\n" % k for k in range(13)),
             [b"%d:10: warning: 0xFF is not drawn by %s %s" % (k + 1, vc, latin) for k in range(10)] +
             [b"in.txt: warning: 3 more lines hold units that " + vc + b" does not draw"]),
        ]
        for name, layout, options, text, warnings in cases:
            with self.subTest(name):
                self.write("in.txt", text)
                made = self.tool("gxt-make", *options, layout, "in.txt", "out.gxt")
                self.assertEqual(made.returncode, 0)
                expected = [w if w.startswith(b"in.txt:") else b"in.txt:" + w for w in warnings]
                self.assertEqual(made.stderr.splitlines(), expected)
        # Drawn codes and a table of the user's own say nothing; a code beyond it does.
        self.write("in.txt", "MAIN\tA\t^_ é ¿\nMAIN\tB\tАБ \\u00E9\n".encode())
        self.write("ru.tsv", "0xC0\tА\n0xC1\tБ\n".encode())
        made = self.tool("gxt-make", "--glyphs=ru.tsv", "--vc", "in.txt", "out.gxt")
        self.assertEqual(made.returncode, 1)  # é has no glyph in ru.tsv
        self.write("in.txt", "MAIN\tA\t^_ \\u009E\nMAIN\tB\tАБ \\u00E9\n".encode())
        made = self.tool("gxt-make", "--glyphs=ru.tsv", "--vc", "in.txt", "out.gxt")
        self.assertEqual((made.returncode, made.stderr.splitlines()),
                         (0, [b"in.txt:1:11: warning: 0x9E is not drawn by ru.tsv (the game shows nothing there)",
                              b"in.txt:2:11: warning: 0xE9 is not drawn by ru.tsv (the game shows nothing there)"]))

    def test_dump_says_once_when_the_codes_are_of_another_font(self):
        polish = game_multi_file([(b"MAIN", [(b"DEAD", "JESTE\xc0 MARTWY")]), (b"T1", [(b"K", "\u0100 \xc1")])])
        self.write("pl.gxt", polish)
        dumped = self.tool("gxt-dump", "--utf8", "pl.gxt")
        self.assertEqual(dumped.returncode, 0)
        self.assertEqual(dumped.stdout, b"MAIN\tDEAD\tJESTE\\u00C0 MARTWY\nT1\tK\t\\u0100 \\u00C1\n")
        self.assertEqual(dumped.stderr, b"pl.gxt: the texts use codes that gta vice city's European font does not draw "
                                        b"(0xC0 first, in table MAIN, key DEAD): the file may be of a release with a "
                                        b"font of its own, which --glyphs=FILE prints through its table\n")
        self.write("pl.tsv", "0xC0\tŚ\n0xC1\tź\n0x0100\tŻ\n".encode())
        for options in ([], ["--glyphs=pl.tsv"]):
            with self.subTest(options=options):
                self.assertEqual(self.tool("gxt-dump", *options, "pl.gxt").stderr, b"")
        self.write("vc.gxt", VC_FILE)
        self.assertEqual(self.tool("gxt-dump", "--utf8", "vc.gxt").stderr, b"")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
