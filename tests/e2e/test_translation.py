"""The translators' modes: a translation checked against its source, and the round trip
through gettext PO files and the tools translators use (gettext's own, from scripts/setup.sh)."""
import os
import re
import stat
import subprocess
import unittest

from gxt_files import multi_file, single_file
from harness import TempFolderTest, program

# Vice city's European font: 0x98 draws "á", 0x9E "é", 0xAE "ñ".
SOURCE_VC = multi_file([
    (b"MAIN", [(b"A", "Hello ~1~ friends"), (b"B", "~r~Red~w~ text"), (b"C", "Same text"), (b"D", "Gone key"),
               (b"F", "Press ~k~~PED_FIREWEAPON~ to shoot"), (b"G", "Short"), (b"H", "Long text ~n~ here")]),
    (b"MIS1", [(b"M1", "Mission text"), (b"M2", "Other")]),
    (b"MIS2", [(b"X", "only source")]),
    (b"MIS4", [(b"Z", "Zeta")]),
])
# One of each finding, in the order the check reports them.
FAULTY_VC = multi_file([
    (b"MAIN", [(b"A", "Hola amigos"), (b"B", "~q~Rojo texto"), (b"C", "Same text"), (b"E", "extra"),
               (b"F", "Pulsa ~k~~PED_FIREWEAPON~ para disparar"), (b"G", "x" * 60), (b"H", "Texto ~z~ largo")]),
    (b"MIS1", [(b"M2", "y" * 300), (b"M1", "Misi\u00a6n ~ texto")]),
    (b"EXTRA", [(b"Q", "q")]),
    (b"MIS4", [(b"Z", "Zeta")]),
])
FAULTY_VC_FINDINGS = [
    ("MAIN", "A", "error", "number placeholder"),
    ("MAIN", "B", "warning", "formatting tokens differ"),
    ("MAIN", "C", "note", "the source's"),
    ("MAIN", "E", "warning", "not in the source"),
    ("MAIN", "G", "warning", "more than twice"),
    ("MAIN", "H", "error", "~z~ is no token"),
    ("MAIN", "D", "error", 'shows "D missing"'),
    ("MIS1", "M2", "warning", "buffer of 256"),
    ("MIS1", "M1", "error", "out of key order"),
    ("MIS1", "M1", "error", "odd number"),
    ("EXTRA", None, "warning", "not in the source"),
    ("MIS2", None, "error", "the table is missing"),
]
# A translation with nothing to find.
SPANISH_VC = multi_file([
    (b"MAIN", [(b"A", "Hola ~1~ amigos"), (b"B", "~r~Rojo~w~ texto"), (b"C", "Mismo texto"), (b"D", "Clave ida"),
               (b"F", "Pulsa ~k~~PED_FIREWEAPON~ para disparar"), (b"G", "Corto"),
               (b"H", "Texto ~n~ largo y m\u0098s largo a\u00aen")]),
    (b"MIS1", [(b"M1", "Texto de misi\u00a6n"), (b"M2", "Otro")]),
    (b"MIS2", [(b"X", "s\u00a6lo fuente")]),
    (b"MIS4", [(b"Z", "Zeta")]),
])

SOURCE_G3 = single_file([(b"A", "Cash ~1~"), (b"B", "Bye"), (b"C", "Hello")])
FAULTY_G3 = single_file([(b"A", "Dinero"), (b"B", "Adi\u00a6s"), (b"D", "extra")])
FAULTY_G3_FINDINGS = [
    ("MAIN", "A", "error", "number placeholder"),
    ("MAIN", "D", "warning", "not in the source"),
    ("MAIN", "C", "error", 'shows "C missing"'),
]
FRENCH_G3 = single_file([(b"A", "Argent ~1~"), (b"B", "Au revoir"), (b"C", "Bonjour \u0087t\u0087")])

FINDING = re.compile(rb"^(?P<file>[^:]+):(?P<table>[A-Z0-9_]+):(?:(?P<key>[A-Z0-9_]+):)? (?P<kind>error|warning|note): "
                     rb"(?P<text>.*)$")


def findings(stdout):
    """(table, key, kind, text) of each finding line, and the lines that are none."""
    found, other = [], []
    for line in stdout.decode().splitlines():
        match = FINDING.match(line.encode())
        if match:
            key = match.group("key")
            found.append((match.group("table").decode(), key.decode() if key else None, match.group("kind").decode(),
                          match.group("text").decode()))
        else:
            other.append(line)
    return found, other


class TranslationTest(TempFolderTest):
    def full(self, *args):
        return self.run_program([program("lingofix"), *args])

    def tool(self, *args):
        result = self.run_program(list(args))
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def dump(self, relative):
        result = self.run_program([program("gxt-dump"), self.path(relative)])
        self.assertEqual(result.returncode, 0, result.stderr)
        return [line for line in result.stdout.split(b"\n") if line]

    def assert_findings(self, result, expected, summary):
        found, other = findings(result.stdout)
        self.assertEqual([f[:3] for f in found], [e[:3] for e in expected], result.stdout.decode())
        for (table, key, kind, text), want in zip(found, expected):
            self.assertIn(want[3], text, (table, key))
        self.assertEqual(len(other), 1, result.stdout)
        self.assertIn(summary, other[0])

    def test_each_finding_with_its_key_and_severity(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", FAULTY_VC)
        result = self.full("--check-translation", "american.gxt", "spanish.gxt")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assert_findings(result, FAULTY_VC_FINDINGS, "6 errors, 5 warnings, 1 note")
        self.assertTrue(result.stdout.startswith(b"spanish.gxt:MAIN:A: error: "), result.stdout)
        # The note names what stays; a table left as it is gets none (MIS4).
        self.assertIn(b'the text is the source\'s, "Same text"', result.stdout)

        quiet = self.full("--check-translation", "american.gxt", "spanish.gxt", "--quiet")
        self.assertEqual(quiet.returncode, 1)
        self.assert_findings(quiet, [f for f in FAULTY_VC_FINDINGS if f[2] != "note"], "6 errors, 5 warnings")

        # The same of a game folder's files.
        self.write("game/text/american.gxt", SOURCE_VC)
        self.write("game/text/spanish.gxt", FAULTY_VC)
        in_game = self.full("--check-translation", "-PATH=" + self.path("game"), "spanish")
        self.assertEqual(in_game.returncode, 1, in_game.stderr)
        self.assert_findings(in_game, FAULTY_VC_FINDINGS, "6 errors")

        # gta 3's one table.
        self.write("g3.gxt", SOURCE_G3)
        self.write("g3-fr.gxt", FAULTY_G3)
        g3 = self.full("--check-translation", "g3.gxt", "g3-fr.gxt")
        self.assertEqual(g3.returncode, 1, g3.stderr)
        self.assert_findings(g3, FAULTY_G3_FINDINGS, "2 errors, 1 warning")

    def test_a_sound_translation_and_files_that_are_none(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        self.write("g3.gxt", SOURCE_G3)
        self.write("broken.gxt", b"TABL")
        sound = self.full("--check-translation", "american.gxt", "spanish.gxt")
        self.assertEqual(sound.returncode, 0, sound.stdout + sound.stderr)
        self.assertEqual(sound.stdout, b"spanish.gxt against american.gxt: 4 tables of the source, 11 keys of the "
                                       b"translation; no findings\n")
        for args in (["american.gxt", "missing.gxt"], ["american.gxt", "broken.gxt"], ["american.gxt", "g3.gxt"]):
            with self.subTest(args):
                result = self.full("--check-translation", *args)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn(args[1].encode(), result.stderr)
        # Usage errors of the three modes say where their help is, and the help is there.
        for mode, args in (("--check-translation", ["american.gxt"]), ("--to-po", []), ("--from-po", ["x.po"]),
                           ("--from-po", ["--vc", "--name=a.b", "x.po"]), ("--to-po", ["--utf9", "a.gxt"])):
            with self.subTest(mode=mode, args=args):
                usage = self.full(mode, *args)
                self.assertEqual(usage.returncode, 2, usage.stderr)
                self.assertTrue(usage.stderr.endswith(b"Try 'lingofix %s --help'.\n" % mode.encode()), usage.stderr)
                helped = self.full(mode, "--help")
                self.assertEqual(helped.returncode, 0)
                self.assertTrue(helped.stdout.startswith(b"usage: lingofix " + mode.encode()), helped.stdout)

    def export(self, *args):
        result = self.full("--to-po", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def assert_msgfmt_accepts(self, po):
        checked = self.run_program(["msgfmt", "--check", "-o", os.devnull, po])
        self.assertEqual((checked.returncode, checked.stderr), (0, b""), po)

    def test_exported_files_are_what_msgfmt_accepts(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        self.write("faulty.gxt", FAULTY_VC)
        self.write("g3.gxt", SOURCE_G3)
        self.write("french.gxt", FRENCH_G3)
        for args in (["american.gxt", "spanish.gxt"], ["american.gxt"], ["american.gxt", "faulty.gxt"],
                     ["g3.gxt", "french.gxt"], ["g3.gxt"]):
            with self.subTest(args):
                self.export(*args, "out.po")
                self.assert_msgfmt_accepts("out.po")
        po = self.read("out.po").decode()
        self.assertIn('"Language: en_US\\n"', po)
        self.export("american.gxt", "spanish.gxt", "es.po")
        po = self.read("es.po").decode()
        for text in ('"Language: es\\n"', '"Content-Type: text/plain; charset=UTF-8\\n"', '"X-Generator: lingofix ',
                     '#. Keep the number placeholder ~1~ (the game puts a number into it). At most 36 characters.\n'
                     'msgctxt "MAIN.A"\nmsgid "Hello ~1~ friends"\nmsgstr "Hola ~1~ amigos"\n',
                     'msgctxt "MIS2.X"\nmsgid "only source"\nmsgstr "sólo fuente"\n',
                     '#. Keep the tokens ~r~ ~w~.'):
            self.assertIn(text, po)
        self.assertEqual(po.count("msgctxt "), 11)
        # A key the translation lacks has an empty msgstr; to standard output without OUT.
        printed = self.export("american.gxt", "faulty.gxt")
        self.assertIn(b'msgctxt "MAIN.D"\nmsgid "Gone key"\nmsgstr ""\n', printed.stdout)
        self.assertEqual(printed.stderr, b"")

    def test_a_unit_without_a_glyph_is_refused(self):
        self.write("american.gxt", SOURCE_VC)
        # 0xE9 is Latin-1's "é", which vice city's font does not draw; 0x3042 no European font does.
        self.write("latin1.gxt", multi_file([(b"MAIN", [(b"A", "caf\u00e9 ~1~")]), (b"MIS1", [(b"M2", "\u3042")])]))
        result = self.full("--to-po", "american.gxt", "latin1.gxt", "out.po")
        self.assertEqual(result.returncode, 1)
        errors = [line for line in result.stderr.split(b"\n") if b": error: " in line]
        self.assertEqual(len(errors), 2, result.stderr)
        self.assertIn(b"MAIN.A: the translation's unit 0xE9 at character 4 has no glyph", errors[0])
        self.assertIn(b"MIS1.M2: the translation's unit 0x3042 at character 1", errors[1])
        self.assertFalse(os.path.exists(self.path("out.po")))
        self.assertEqual(sorted(os.listdir(self.dir)), ["american.gxt", "latin1.gxt"])
        # A fan font's table draws it.
        self.write("font.tsv", "0xE9\t\u00e9\tE ACUTE\n0x3042\t\u3042\tHIRAGANA A\n".encode())
        self.export("american.gxt", "latin1.gxt", "out.po", "--glyphs=" + self.path("font.tsv"))
        self.assertIn('msgstr "café ~1~"'.encode(), self.read("out.po"))

    def run_list(self, list_path, game):
        result = self.run_program([program("lingofix"), "-FILE=" + list_path, "-PATH=" + self.path(game), "-QUIET=1"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def edit(self, po, changes, fuzzy=()):
        """A scripted edit of the PO's text: msgstr of the contexts in `changes` replaced, those
        in `fuzzy` changed too but marked fuzzy."""
        text = self.read(po).decode()
        for context, new in list(changes.items()) + [(c, "changed but fuzzy") for c in fuzzy]:
            pattern = re.compile(r'(msgctxt "%s"\nmsgid "(?:[^"\\]|\\.)*"\n)msgstr "(?:[^"\\]|\\.)*"' % re.escape(context))
            text, count = pattern.subn(lambda m: m.group(1) + 'msgstr "%s"' % new, text)
            self.assertEqual(count, 1, context)
            if context in fuzzy:
                text = text.replace('msgctxt "%s"' % context, '#, fuzzy\nmsgctxt "%s"' % context)
        self.write(po, text.encode())

    def test_export_edit_import_and_a_run_change_exactly_the_edited_entries(self):
        cases = [("vc", "--vc", "gta-vc.exe", SOURCE_VC, "spanish", SPANISH_VC,
                  {"MAIN.B": "~r~Nuevo~w~ texto ñ", "MIS1.M2": "Otra cosa \\\"citada\\\""}, ["MAIN.C"],
                  {b"MAIN\tB": b"~r~Nuevo~w~ texto \\u00AE", b"MIS1\tM2": b'Otra cosa "citada"'}),
                 ("g3", "--g3", "gta3.exe", SOURCE_G3, "french", FRENCH_G3, {"MAIN.B": "Salut à toi"}, ["MAIN.A"],
                  {b"MAIN\tB": b"Salut \\u0097 toi"})]
        for name, game_option, exe, source, language, translation, changes, fuzzy, expected in cases:
            with self.subTest(name):
                game = "game-" + name
                self.write(game + "/" + exe, b"exe")
                self.write(game + "/text/american.gxt", source)
                self.write(game + "/text/%s.gxt" % language, translation)
                before = self.dump(game + "/text/%s.gxt" % language)
                po = name + ".po"
                self.export(self.path(game, "text", "american.gxt"), self.path(game, "text", language + ".gxt"), po)
                self.edit(po, changes, fuzzy)
                self.assert_msgfmt_accepts(po)
                # Every translated entry; with -PATH= only those the edit changed, for the PO's Language.
                whole = self.full("--from-po", game_option, po, "whole.skr")
                self.assertEqual(whole.returncode, 0, whole.stderr)
                lines = self.read("whole.skr").split(b"\r\n")
                self.assertEqual(lines[:2], [b"950", b"VC" if name == "vc" else b"G3"])
                self.assertEqual(len(lines) - 3, len(before) - len(fuzzy))
                self.assertEqual(lines[2:-1], sorted(lines[2:-1]))
                self.assertTrue(all(line.startswith(language.encode() + b".") for line in lines[2:-1]))
                changed = self.full("--from-po", game_option, po, "-PATH=" + self.path(game), "changed.skr")
                self.assertEqual(changed.returncode, 0, changed.stderr)
                self.assertEqual(len(self.read("changed.skr").split(b"\r\n")) - 3, len(changes), self.read("changed.skr"))
                self.run_list(self.path("changed.skr"), game)
                after = self.dump(game + "/text/%s.gxt" % language)
                edited = [line for line in after if line not in before]
                self.assertEqual(sorted(edited), sorted(key + b"\t" + text for key, text in expected.items()))
                self.assertEqual(len(after), len(before))

    def test_msgmerge_keeps_the_translations_of_an_older_export(self):
        self.write("old.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        # The new release: MAIN.B's text changed, MAIN.C gone, MAIN.N new.
        self.write("new.gxt", multi_file([
            (b"MAIN", [(b"A", "Hello ~1~ friends"), (b"B", "~r~Red~w~ texts, changed"), (b"D", "Gone key"),
                       (b"F", "Press ~k~~PED_FIREWEAPON~ to shoot"), (b"G", "Short"), (b"H", "Long text ~n~ here"),
                       (b"N", "A new text")]),
            (b"MIS1", [(b"M1", "Mission text"), (b"M2", "Other")]),
            (b"MIS2", [(b"X", "only source")]),
            (b"MIS4", [(b"Z", "Zeta")])]))
        self.export("old.gxt", "spanish.gxt", "old.po")
        self.export("new.gxt", "new.pot")
        self.full("--from-po", "--vc", "old.po", "old.skr")
        kept = [line for line in self.read("old.skr").split(b"\r\n")[2:-1]
                if not line.startswith((b"spanish.MAIN.B=", b"spanish.MAIN.C="))]
        # With its guesses for changed and new texts, marked fuzzy, and without: the changed
        # text untranslated, the entries of the old texts obsolete.
        for options, fuzzy, untranslated, obsolete in (([], 2, 0, b""), (["--no-fuzzy-matching"], 0, 2, b"#~ msgctxt")):
            with self.subTest(options):
                self.tool("msgmerge", "--quiet", *options, "-o", "merged.po", "old.po", "new.pot")
                self.assert_msgfmt_accepts("merged.po")
                merged = self.read("merged.po")
                self.assertEqual(merged.count(b"#, fuzzy"), fuzzy)
                self.assertIn(obsolete, merged)
                result = self.full("--from-po", "--vc", "merged.po", "merged.skr")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read("merged.skr").split(b"\r\n")[2:-1], kept)
                self.assertIn(b"left out: %d fuzzy, %d untranslated" % (fuzzy, untranslated), result.stderr)

    def test_files_edited_by_msgcat_and_msgattrib_import_as_the_same_list(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        self.export("american.gxt", "spanish.gxt", "es.po")
        self.full("--from-po", "--vc", "es.po", "es.skr")
        original = self.read("es.skr")
        # Rewrapped to short lines: the long strings go over several lines.
        self.tool("msgcat", "--width=20", "-o", "wrapped.po", "es.po")
        self.assertIn(b'msgstr ""\n"', self.read("wrapped.po"))
        self.tool(program("lingofix"), "--from-po", "--vc", "wrapped.po", "wrapped.skr")
        self.assertEqual(self.read("wrapped.skr"), original)
        # Sorted by the source's texts: the list is sorted as a run sorts it all the same.
        self.tool("msgcat", "--sort-output", "-o", "sorted.po", "es.po")
        for po, order in (("es.po", 1), ("sorted.po", -1)):
            text = self.read(po)
            self.assertEqual(order * (text.index(b'"MIS4.Z"') - text.index(b'"MAIN.B"')) > 0, True, po)
        self.tool(program("lingofix"), "--from-po", "--vc", "sorted.po", "sorted.skr")
        self.assertEqual(self.read("sorted.skr"), original)
        # One entry marked fuzzy: the list without it.
        self.tool("msggrep", "--msgctxt", "--regexp=^MAIN\\.A$", "-o", "one.po", "es.po")
        self.tool("msgattrib", "--set-fuzzy", "--only-file=one.po", "-o", "fuzzy.po", "es.po")
        self.tool(program("lingofix"), "--from-po", "--vc", "fuzzy.po", "fuzzy.skr")
        self.assertEqual(self.read("fuzzy.skr"),
                         b"".join(line + b"\r\n" for line in original.split(b"\r\n")[:-1] if not line.startswith(b"spanish.MAIN.A=")))

    def test_no_file_takes_the_place_of_a_device_or_a_folder(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        self.export("american.gxt", "spanish.gxt", "es.po")
        # A pipe stands for the devices: a test must not risk the machine's own.
        os.mkdir(self.path("folder.po"))
        os.mkfifo(self.path("pipe.skr"))
        for args in (["--to-po", "american.gxt", "spanish.gxt", "folder.po"], ["--from-po", "--vc", "es.po", "pipe.skr"],
                     ["--from-po", "--vc", "es.po", "folder.po"]):
            with self.subTest(args):
                result = self.full(*args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(b"could not be written to " + args[-1].encode() + b": it is not a regular file", result.stderr)
                self.assertTrue(os.path.isdir(self.path("folder.po")))
                self.assertTrue(stat.S_ISFIFO(os.stat(self.path("pipe.skr")).st_mode))
        self.assertEqual(sorted(os.listdir(self.dir)), ["american.gxt", "es.po", "folder.po", "pipe.skr", "spanish.gxt"])
        self.assertEqual(os.listdir(self.path("folder.po")), [])

    def test_large_files_made_and_read_on_the_helpers(self):
        # A few megabytes each way: the PO file is made table by table and written by place,
        # read in parts, and the list written by place, as on W2.
        def table(name, word, accent):
            return (name, [(b"K%05d" % i, "%s %d of table %s, with a few more words%s" % (word, i, name.decode(), accent))
                           for i in range(12000)])
        names = [b"MAIN", b"T01", b"T02", b"T03", b"T04"]
        self.write("american.gxt", multi_file([table(name, "text", "") for name in names]))
        self.write("spanish.gxt", multi_file([table(name, "texto", " m\u0098s") for name in names]))
        self.export("american.gxt", "spanish.gxt", "es.po")
        po = self.read("es.po")
        self.assertGreater(len(po), 8 << 20)
        self.assert_msgfmt_accepts("es.po")
        expected = sorted(b"spanish.%s.K%05d=texto %d of table %s, with a few more words m\x98s" % (name, i, i, name)
                          for name in names for i in range(12000))
        self.full("--from-po", "--vc", "es.po", "es.skr")
        self.assertGreater(len(self.read("es.skr")), 4 << 20)
        self.assertEqual(self.read("es.skr"), b"950\r\nVC\r\n" + b"".join(line + b"\r\n" for line in expected))
        # The entries the other way round: the list is sorted all the same.
        header, _, entries = po.partition(b"\n\n")
        self.write("reversed.po", header + b"\n\n" + b"\n\n".join(reversed(entries.rstrip(b"\n").split(b"\n\n"))) + b"\n")
        self.full("--from-po", "--vc", "reversed.po", "reversed.skr")
        self.assertEqual(self.read("reversed.skr"), self.read("es.skr"))

    def test_import_errors_name_the_line_and_write_nothing(self):
        self.write("american.gxt", SOURCE_VC)
        self.write("spanish.gxt", SPANISH_VC)
        self.export("american.gxt", "spanish.gxt", "es.po")
        lines = self.read("es.po").decode().split("\n")
        at = {line: i + 1 for i, line in enumerate(lines)}
        text = self.read("es.po").decode()
        text = text.replace('msgstr "Hola ~1~ amigos"', 'msgstr "Hola amigos"')          # a placeholder lost
        text = text.replace('msgstr "Corto"', 'msgstr "Kurz ő"')                          # no glyph
        text = text.replace('msgstr "Otro"', 'msgstr[0] "Otro"')                          # a plural entry
        text = text.replace('msgstr "Zeta"', 'msgstr "Zeta')                              # not closed
        self.write("bad.po", text.encode())
        result = self.full("--from-po", "--vc", "bad.po", "out.skr")
        self.assertEqual(result.returncode, 1)
        errors = [line.decode() for line in result.stderr.split(b"\n") if b": error: " in line]
        wanted = [(at['msgstr "Hola ~1~ amigos"'], "number placeholders"),
                  (at['msgstr "Corto"'], '"ő" (U+0151) has no glyph'),
                  (at['msgstr "Otro"'], "plural entry"),
                  (at['msgstr "Zeta"'], "no closing quote")]
        self.assertEqual(len(errors), len(wanted), result.stderr)
        for error, (line, words) in zip(errors, wanted):
            self.assertTrue(error.startswith("bad.po:%d: error: " % line), error)
            self.assertIn(words, error)
        self.assertFalse(os.path.exists(self.path("out.skr")))


if __name__ == "__main__":
    unittest.main()
