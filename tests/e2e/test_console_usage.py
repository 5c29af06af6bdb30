"""The console program's command line: usage errors say in one line what is wrong and touch
nothing, --help and --version answer on standard output."""
import os
import shutil
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, linux_patcher, program, project_version, snapshot

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])

TRY = b"Try 'lingofix --help'.\n"
TRY_BUILD = b"Try 'lingofix --build-standalone --help'.\n"


class ConsoleUsageTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("list.skr", b"950\r\nVC\r\namerican.MAIN.A=x\r\n")
        self.write("game/gta-vc.exe", b"exe")

    def lingofix(self, *args, exe=None):
        return self.run_program([exe or program("lingofix"), *args])

    def test_usage_errors_name_the_problem_in_one_line(self):
        cases = [
            (["list.skr"], b"unexpected argument list.skr; a list is named with -FILE=: use -FILE=list.skr\n"),
            (["help"], b"unexpected argument help; use --help\n"),
            (["-FILE=list.skr", "check"], b"unexpected argument check; use --check\n"),
            (["-V"], b"unknown option -V; the version is --version\n"),
            (["-x", "-FILE=list.skr"], b"unknown option -x\n"),
            (["-file", "list.skr"], b"unknown option -file; it takes its value behind '=': -FILE=...\n"),
            (["--path=game", "-FILE=list.skr"], b"unknown option --path=game; the game's options take one dash: "
                                                b"-path=game\n"),
            (["--dry-rum", "-FILE=list.skr"], b"unknown option --dry-rum\n"),
            (["--dry-run"], b"--dry-run needs a list: lingofix -FILE=LIST.skr --dry-run\n"),
            (["--dry-run", "-PATH=game"], b"--dry-run needs a list: lingofix -FILE=LIST.skr --dry-run\n"),
            (["--check"], b"--check needs a list: lingofix --check LIST.skr\n"),
            (["--check", "list.skr", "other.skr"], b"--check takes one list\n"),
            (["--check", "list.skr", "--restore"], b"--check, --restore and --dry-run go alone (--restore takes --dry-run)\n"),
            (["--quiet", "-FILE=list.skr"], b"--quiet goes with --check; a run is made quiet with -QUIET=1\n"),
            (["-FILE=list.skr", "--build-standalone"],
             b"--build-standalone comes first: lingofix --build-standalone LIST.skr [options]\n"),
        ]
        before = snapshot(self.dir)
        for args, problem in cases:
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (2, b"", b"lingofix: " + problem + TRY))
        self.assertEqual(snapshot(self.dir), before)

    def test_build_standalone_usage_errors(self):
        cases = [
            ([], b"the list is missing: lingofix --build-standalone LIST.skr\n"),
            (["--quiet"], b"the list is missing: lingofix --build-standalone LIST.skr\n"),
            (["list.skr", "--force"], b"unknown option --force\n"),
            (["list.skr", "--path", "..\\"], b"unknown option --path; it takes its value behind '=': --path=...\n"),
            (["list.skr", "other.skr"], b"one list only: other.skr\n"),
            (["list.skr", "--quiet", "--ask"],
             b"--quiet and --ask do not go together: a quiet patcher cannot ask for the game folder\n"),
            # What bash makes of the unquoted --path=..\ --quiet: one argument.
            (["list.skr", "--path=.. --quiet"], b"the --path value '.. --quiet' holds ' --', so the shell took the "
                                                b"next option into it; quote the path: --path='..\\'\n"),
        ]
        before = snapshot(self.dir)
        for args, problem in cases:
            with self.subTest(args=args):
                result = self.lingofix("--build-standalone", *args, "--output=" + self.path("patcher.exe"))
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, b"", b"lingofix: " + problem + TRY_BUILD))
        self.assertEqual(snapshot(self.dir), before)

    def test_build_standalone_without_a_windows_program_says_how_to_get_one(self):
        alone = self.path("bin/lingofix")
        os.makedirs(os.path.dirname(alone))
        shutil.copy(program("lingofix"), alone)
        result = self.lingofix("--build-standalone", "list.skr", "--output=patcher.exe", exe=alone)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"No Windows program was installed with this one", result.stderr)
        # Every place looked in is named: beside the program, the installed tree's data folder
        # and the build tree's win32 folder.
        folder = os.path.dirname(alone).encode()
        for place in (b"/lingofix.exe", b"/../share/lingofix/lingofix.exe", b"/../win32/lingofix.exe"):
            self.assertIn(b"\n  " + folder + place + b"\n", result.stderr)
        self.assertIn(b"'cmake --preset win32 && cmake --build --preset win32'", result.stderr)
        self.assertIn(b"--base=FILE", result.stderr)
        self.assertFalse(os.path.exists(self.path("patcher.exe")))

    def test_check_takes_its_list_bare_or_as_file(self):
        for args in (["--check", "list.skr"], ["-FILE=list.skr", "--check"]):
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"1 file, 1 table, 1 key\n", b""))

    def test_a_standalone_patcher_previews_its_own_list(self):
        self.write("game/text/american.gxt", VC_FILE)
        patcher = self.write("game/mods/patcher", linux_patcher(b"950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=1\r\n"
                                                        b"american.MAIN.A=previewed\r\n"))
        os.chmod(patcher, 0o755)
        before = snapshot(self.dir)
        result = self.run_program([patcher, "--dry-run"], cwd=self.path("game/mods"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"Would change in american.GXT:\nMAIN\tA\talpha -> previewed\n", result.stdout)
        self.assertEqual(snapshot(self.dir), before)

    def test_help_and_version_answer_on_standard_output(self):
        version = project_version().encode()
        result = self.lingofix("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"lingofix " + version + b"\n", b""))
        for args in (["--help"], ["-h"], ["-FILE=list.skr", "--help"]):
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                self.assertTrue(result.stdout.startswith(b"gta Lingofix " + version + b": "), result.stdout)
                # The games' quiet mode: no window, but the closing box.
                self.assertIn(b"-QUIET=1 the games' quiet mode: no welcome lines (no window in the Windows\n"
                              b"           program), but the closing message still shows\n", result.stdout)
        result = self.lingofix("--build-standalone", "--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--path='..\\'", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
