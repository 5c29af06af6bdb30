"""Faults of the console program's surroundings: a pipe closed early, a list that is a pipe, a
list that every run would refuse given to the standalone builder, and refusals that name
their file."""
import fcntl
import os
import stat
import subprocess
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, snapshot
from test_mod_author_tools import skr

VC_FILE = multi_file([(b"MAIN", [(b"K%d" % i, "text %d" % i) for i in range(2000)]), (b"T1", [(b"C", "gamma")])])


class ConsoleFaultTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        for name, data in (("game/gta-vc.exe", b"exe"), ("game/text/american.gxt", VC_FILE)):
            self.write(name, data)

    def lingofix(self, *args):
        return self.run_program([program("lingofix")] + list(args))

    def test_a_pipe_closed_early_does_not_stop_the_run(self):
        self.write("list.skr", skr(b"950", b"VC", b"QUIET=1",
                                   *[b"american.T%d.K=x" % i for i in range(1, 90)], b"american.MAIN.K1=changed"))
        for closed_after in (0, 1):
            with self.subTest(closed_after=closed_after):
                run = subprocess.Popen([program("lingofix"), "-FILE=list.skr", "-PATH=game"], cwd=self.dir,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for _ in range(closed_after):
                    run.stdout.readline()  # as `| head -n 1`
                # Not even the first line read: every write to standard output fails.
                run.stdout.close()
                err = run.stderr.read()
                self.assertEqual(run.wait(timeout=60), 0, err)
                dump = subprocess.run([program("gxt-dump"), self.path("game/text/american.gxt")],
                                      capture_output=True).stdout
                self.assertIn(b"MAIN\tK1\tchanged\n", dump)
                self.assertIn(b"T89\tK\tx\n", dump)
                self.assertEqual([n for n in os.listdir(self.path("game/text")) if ".lfx-" in n or n.endswith(".lock")],
                                 [])

    def test_a_list_that_is_a_pipe_is_refused_by_every_mode(self):
        os.mkfifo(self.path("list.skr"))
        # A writer that keeps the pipe open: a program that read it would wait for ever.
        holder = os.open(self.path("list.skr"), os.O_RDWR)
        self.addCleanup(os.close, holder)
        before = snapshot(self.path("game"))
        for args in (["-FILE=list.skr", "-PATH=game"], ["-FILE=list.skr", "-PATH=game", "--dry-run"],
                     ["--check", "list.skr"], ["--check", "list.skr", "-PATH=game"], ["--build-standalone", "list.skr"],
                     ["-PATH=game", "--check", "list.skr"]):
            with self.subTest(args=args):
                result = self.lingofix(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stderr, b"lingofix: list.skr is not a file (a pipe, a device or a folder); "
                                                b"a list is read from a file\n")
                self.assertEqual(snapshot(self.path("game")), before)
        self.assertFalse(os.path.exists(self.path("gxtpatch.exe")))

    def test_the_builder_refuses_a_list_that_every_run_refuses(self):
        # A copy as packaging strips it: a sanitizer build keeps its symbols and is too long.
        subprocess.run(["strip", "-o", self.path("base"), program("lingofix")], check=True)
        base = "--base=" + self.path("base")
        cases = [
            ("a gta 3 list beyond MAIN", skr(b"950", b"G3", b"american.MAIN.A=x", b"american.T1.B=y"),
             [b"list.skr:4: error: A gta 3 list can only change the table MAIN."]),
            # in the list's line order, as the checker prints them
            ("two bad lines", skr(b"950", b"VC", b"american.TOOLONG8.K=x", b"american.MAINX.K=y"),
             [b"list.skr:3: error: A table name has 1 to 7 characters.",
              b"list.skr:4: error: gta vice city never finds a table whose name begins with MAIN."]),
            ("asking and quiet", skr(b"950", b"VC", b"ASK=1", b"QUIET=1", b"american.MAIN.A=x"),
             [b"list.skr:3: error: ASK=1 and QUIET=1 together: a quiet patcher cannot ask (\"Invalid checksum!\")"]),
            ("no entries", skr(b"950", b"VC", b"PATH=..\\"), [b"list.skr:3: error: the list holds no entries"]),
        ]
        for name, text, errors in cases:
            with self.subTest(name):
                self.write("list.skr", text)
                check = self.lingofix("--check", "list.skr", "--quiet")
                self.assertEqual(check.stdout.splitlines(), errors)
                result = self.lingofix("--build-standalone", "list.skr", base)
                self.assertEqual(result.returncode, 1, result.stdout)
                # the checker's lines, then the refusal quoting the first
                self.assertEqual(result.stdout.splitlines(), errors)
                self.assertEqual(result.stderr, b"[LFX Standalone] No standalone patcher was created: every run of it "
                                                b"would refuse the list.\n\n" + errors[0] + b"\n")
                self.assertFalse(os.path.exists(self.path("gxtpatch.exe")))
        # a list without errors still becomes a patcher, warnings and all
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=caf\xe9"))
        result = self.lingofix("--build-standalone", "list.skr", base)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.count(b"warning"), 0)
        self.assertTrue(os.path.exists(self.path("gxtpatch.exe")))

    def test_refusals_name_their_file(self):
        self.write("list.skr", skr(b"950", b"VC", b"QUIET=1", b"american.MAIN.K1=x"))
        gxt = self.path("game/text/american.gxt")
        os.chmod(gxt, stat.S_IRUSR)
        result = self.lingofix("-FILE=list.skr", "-PATH=game")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Could not open file for write access (maybe read-only?) !\n\ngame/text/american.gxt\n",
                      result.stderr)
        os.chmod(gxt, stat.S_IRUSR | stat.S_IWUSR)
        with open(self.path("game/text/gta Lingofix.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            result = self.lingofix("-FILE=list.skr", "-PATH=game")
        self.assertEqual(result.returncode, 1)
        game = self.path("game").encode()
        self.assertIn(b"Another patch run is working on the game folder\n" + game + b"\n(it holds " + game +
                      b"/text/gta Lingofix.lock).\n\nPatch aborted!", result.stderr)
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
