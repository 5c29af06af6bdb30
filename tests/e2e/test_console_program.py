import os
import subprocess
import shutil
import stat
import sys
import unittest

from gxt_files import multi_file, single_file
from harness import HOMEPAGE, PLAIN_EXE_SIZE, TempFolderTest, linux_patcher, program, snapshot

WELCOME = (b"Welcome to gta Lingofix!\n\nThis program will update your gta text files.\n"
           b"A backup of each file is created before changing it.\n\n")
SUCCESS = (b"[Operation successful] Your gta language files have been updated by gta Skrivo.\n\n"
           + HOMEPAGE.encode() + b"\n")
VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")]), (b"T1", [(b"C", "gamma")])])
G3_FILE = single_file([(b"A", "alpha"), (b"B", "beta")])


class ConsoleProgramTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)

    def dump(self, relative: str) -> bytes:
        result = self.run_program([program("gxt-dump"), self.path(relative)])
        return result.stdout if result.returncode == 0 else b"<unreadable> " + result.stderr

    def list_file(self, lines, name="list.skr"):
        return self.write(name, b"".join(line + b"\r\n" for line in lines))

    def lingofix(self, *args, exe=None, cwd=None):
        return self.run_program([exe or program("lingofix"), *args], cwd=cwd)

    def test_program_fits_within_the_plain_size(self):
        # As packaging strips it: a sanitizer build keeps its symbols, which a patcher does not carry.
        subprocess.run(["strip", "-o", self.path("stripped"), program("lingofix")], check=True)
        self.assertLessEqual(os.path.getsize(self.path("stripped")), PLAIN_EXE_SIZE)

    def test_plain_mode_and_help_print_usage(self):
        for args in ([], ["--help"], ["-QUIET=1"]):
            result = self.lingofix(*args)
            self.assertEqual(result.returncode, 0, args)
            self.assertIn(b"-FILE=", result.stdout)
            self.assertIn(b"main window", result.stdout)

    def test_quiet_run_with_command_line_options(self):
        self.list_file([b"950", b"VC", b"american.MAIN.A=changed", b"american.T1.NEW=added"])
        result = self.lingofix("-FILE=list.skr", "-PATH=game", "-QUIET=1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"Loading american.GXT ...\nPatching table MAIN\nPatching table T1\n"
                         b"Saving american.GXT ...\nFinished.\n" + SUCCESS)
        # The dump follows the texts: the one the list left alone stays in front of the changed one.
        self.assertEqual(self.dump("game/text/american.gxt"),
                         b"MAIN\tB\tbeta\nMAIN\tA\tchanged\nT1\tC\tgamma\nT1\tNEW\tadded\n")
        self.assertEqual(self.read("game/text/gta Lingofix Backup/american.gxt"), VC_FILE)
        self.assertEqual(sorted(os.listdir(self.path("game/text"))), ["american.gxt", "gta Lingofix Backup"])

    def test_windowed_run_prints_the_welcome_lines_first(self):
        self.list_file([b"950", b"VC", b"PATH=game", b"american.MAIN.A=changed"])
        result = self.lingofix("-FILE=list.skr")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(WELCOME + b"Loading american.GXT ..."), result.stdout)
        self.assertTrue(result.stdout.endswith(b"Finished.\n" + SUCCESS))

    def test_gta3_folder_with_capital_names(self):
        shutil.rmtree(self.path("game"))
        self.write("g3/gta3.exe", b"exe")
        self.write("g3/TEXT/AMERICAN.GXT", G3_FILE)
        self.list_file([b"920", b"G3", b"QUIET=1", b"american.MAIN.B=patched", b"american.MAIN.ZZ=new"])
        result = self.lingofix("-FILE=list.skr", "-PATH=g3")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.dump("g3/TEXT/AMERICAN.GXT"), b"MAIN\tA\talpha\nMAIN\tB\tpatched\nMAIN\tZZ\tnew\n")
        self.assertEqual(self.read("g3/TEXT/gta Lingofix Backup/american.gxt"), G3_FILE)

    def test_standalone_copies_patch_by_themselves(self):
        os.makedirs(self.path("game/mods"))
        for quiet in (b"1", b"0"):
            with self.subTest(quiet=quiet):
                self.write("game/text/american.gxt", VC_FILE)
                text = b"950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=" + quiet + b"\r\namerican.MAIN.A=standalone\r\n"
                exe = self.write("game/mods/patcher", linux_patcher(text))
                os.chmod(exe, 0o755)
                result = self.lingofix(exe=exe, cwd=self.path("game/mods"))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.startswith(WELCOME), quiet == b"0")
                self.assertEqual(result.stdout.count(b"[Operation successful]"), 1)
                self.assertIn(b"MAIN\tA\tstandalone\n", self.dump("game/text/american.gxt"))

    def test_a_stripped_program_builds_linux_patchers_that_patch_by_themselves(self):
        # Packaging strips the program after it is built, padding and all.
        stripped = self.path("bin/lingofix")
        os.makedirs(self.path("bin"))
        subprocess.run(["strip", "-o", stripped, program("lingofix")], check=True)
        self.assertLess(os.path.getsize(stripped), PLAIN_EXE_SIZE)
        self.list_file([b"950", b"VC", b"american.MAIN.A=built"], "mod.skr")
        os.makedirs(self.path("game/mods"))
        built = self.lingofix("--build-standalone", "mod.skr", "--base=" + stripped, "--path=..\\", "--quiet",
                              "--output=" + self.path("game/mods/patcher"), exe=stripped)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        patcher = self.read("game/mods/patcher")
        with open(stripped, "rb") as f:
            self.assertEqual(patcher[:PLAIN_EXE_SIZE], f.read().ljust(PLAIN_EXE_SIZE, b"\0"))
        self.assertTrue(patcher[PLAIN_EXE_SIZE:].startswith(b"950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=1\r\n"))
        os.chmod(self.path("game/mods/patcher"), 0o755)
        result = self.lingofix(exe=self.path("game/mods/patcher"), cwd=self.path("game/mods"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn(b"MAIN\tA\tbuilt\n", self.dump("game/text/american.gxt"))
        # A patcher is no base: its list would end up in the middle of the next one.
        again = self.lingofix("--build-standalone", "mod.skr", "--base=" + self.path("game/mods/patcher"),
                              "--output=" + self.path("again"))
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"more than a plain Linux program's", again.stderr)
        self.assertFalse(os.path.exists(self.path("again")))

    def test_refusals_leave_the_folder_untouched(self):
        self.list_file([b"950", b"VC", b"american.MAIN.A=x"], "good.skr")
        self.list_file([b"95", b"VC", b"american.MAIN.A=x"], "badversion.skr")
        self.list_file([b"950", b"VC", b"missing.MAIN.A=x"], "missing.skr")
        self.list_file([b"950", b"G3", b"american.MAIN.A=x"], "wrongtype.skr")
        self.list_file([b"950", b"VC", b"..\\evil.MAIN.A=x"], "unsafe.skr")
        self.write("empty.skr", b"")
        cases = [
            (["-FILE=absent.skr"], b'[Error] Could not open file "absent.skr"!'),
            (["-FILE=empty.skr"], b"[Error] Invalid checksum!"),
            (["-FILE=badversion.skr"], b"[Error] Invalid checksum!"),
            (["-FILE=good.skr", "-QUIET=1", "-ASK=1"], b"[Error] Invalid checksum!"),
            (["-FILE=good.skr", "-PATH=game", "-ASK=1"], b"the game folder question (ASK=1) needs a terminal"),
            (["-FILE=missing.skr", "-PATH=game", "-QUIET=1"],
             b"An error occured while processing missing.GXT . Patch aborted!"),
            (["-FILE=wrongtype.skr", "-PATH=game", "-QUIET=1"], b"Wrong GXT type (gta3 / gta:vc) !"),
            (["-FILE=unsafe.skr", "-PATH=game", "-QUIET=1"], b"Patch aborted!"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                shutil.rmtree(self.path("game/text/gta Lingofix Backup"), ignore_errors=True)
                before = snapshot(self.path("game"))
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout + result.stderr)
                self.assertNotIn(b"[Operation successful]", result.stdout)
                after = snapshot(self.path("game"))
                after.pop(os.path.join("text", "gta Lingofix Backup", "american.gxt"), None)
                self.assertEqual(after, before)

    def test_read_only_gxt_file_is_not_changed(self):
        self.list_file([b"950", b"VC", b"american.MAIN.A=x"])
        gxt = self.path("game/text/american.gxt")
        os.chmod(gxt, stat.S_IRUSR)
        result = self.lingofix("-FILE=list.skr", "-PATH=game", "-QUIET=1")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Could not open file for write access (maybe read-only?) !", result.stderr)
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)
        self.assertEqual(os.listdir(self.path("game/text")).count("american.gxt.lfx-new"), 0)

    def test_a_shorter_program_is_the_plain_program(self):
        # A packager's strip drops the padding: a program shorter than its plain size carries
        # no list, and a list behind an unpadded copy is not where a patcher's list begins.
        with open(program("lingofix"), "rb") as f:
            base = f.read()
        cases = [("short", base[:-1] if base.endswith(b"\0") else base)]
        if len(base) < PLAIN_EXE_SIZE:  # a sanitizer build is longer, and its list would follow its sections
            cases.append(("unpadded", base + b"950\r\nVC\r\n"))
        for name, data in cases:
            with self.subTest(name=name):
                exe = self.write(name, data)
                os.chmod(exe, 0o755)
                result = self.lingofix(exe=exe)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(b"usage: lingofix -FILE=", result.stdout)
                self.assertNotIn(b"Invalid checksum", result.stdout + result.stderr)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
