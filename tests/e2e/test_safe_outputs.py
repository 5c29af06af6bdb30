"""Every output of the mod author's modes and of gxt-make is written as a save is: never
onto a device, a pipe, a socket or a link to one (the nodes are the test's own, made with
mknod in its folder), never over a file the same run reads, "-" for standard output. The
tools read their inputs and glyph tables as the console program does: a pipe does not hang
them and a device is not read."""
import os
import shutil
import signal
import stat
import subprocess
import sys
import time
import unittest

from gxt_files import multi_file
from harness import SOURCE_DIR, TempFolderTest, program, skr

ORIGINAL = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")])])
EDITED = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "gamma")])])
TABLE = os.path.join(SOURCE_DIR, "data", "glyphs", "vicecity-european.tsv")


def kinds(folder):
    """What each name in the folder is, and the bytes of the regular files; nothing opened
    that is not a regular file."""
    seen = {}
    for name in sorted(os.listdir(folder)):
        info = os.lstat(os.path.join(folder, name))
        content = None
        if stat.S_ISREG(info.st_mode):
            with open(os.path.join(folder, name), "rb") as f:
                content = f.read()
        seen[name] = (stat.S_IFMT(info.st_mode), info.st_ino, content)
    return seen


class SafeOutputsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("orig.gxt", ORIGINAL)
        self.write("edited.gxt", EDITED)
        self.write("u.txt", "950\r\nVC\r\namerican.MAIN.B=gamma\r\n".encode())
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.B=gamma"))
        self.write("dump.txt", b"MAIN\tA\talpha\n")
        shutil.copy(TABLE, self.path("table.tsv"))
        # A copy as packaging strips it: a sanitizer build keeps its symbols and is too long.
        subprocess.run(["strip", "-o", self.path("base.exe"), program("lingofix")], check=True)
        os.mkfifo(self.path("fifo"))
        os.link(self.path("u.txt"), self.path("u-hard.txt"))
        self.root = os.geteuid() == 0
        if self.root:
            os.mknod(self.path("null"), stat.S_IFCHR | 0o666, os.makedev(1, 3))
            os.mknod(self.path("zero"), stat.S_IFCHR | 0o666, os.makedev(1, 5))
            os.symlink("null", self.path("to-null"))

    def run_here(self, *args):
        return subprocess.run(list(args), cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)

    def assert_refused(self, args, said):
        before = kinds(self.dir)
        result = self.run_here(*args)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(said, result.stdout + result.stderr)
        self.assertEqual(kinds(self.dir), before)

    def test_no_mode_writes_onto_anything_but_a_regular_file(self):
        lingofix, gxt_make = program("lingofix"), program("gxt-make")
        modes = {
            "from-utf8": lambda out: [lingofix, "--from-utf8", "--vc", "u.txt", out],
            "diff": lambda out: [lingofix, "--diff", "orig.gxt", "edited.gxt", out],
            "build-standalone": lambda out: [lingofix, "--build-standalone", "list.skr", "--base=base.exe",
                                             "--output=" + out],
            "gxt-make": lambda out: [gxt_make, "--vc", "dump.txt", out],
        }
        outputs = ["fifo"] + (["null", "to-null"] if self.root else [])
        for mode, command in modes.items():
            for output in outputs:
                with self.subTest(mode=mode, output=output):
                    self.assert_refused(command(output), b"not a regular file")

    def test_no_mode_writes_over_its_own_inputs(self):
        lingofix, gxt_make = program("lingofix"), program("gxt-make")
        cases = [
            ([lingofix, "--from-utf8", "--vc", "u.txt", "u.txt"], b"it is u.txt, which this run reads"),
            ([lingofix, "--from-utf8", "--vc", "u.txt", "u-hard.txt"], b"it is u.txt, which this run reads"),
            ([lingofix, "--from-utf8", "u.txt", "table.tsv", "--glyphs=table.tsv"], b"it is table.tsv"),
            ([lingofix, "--diff", "orig.gxt", "edited.gxt", "orig.gxt"], b"it is orig.gxt, which this run reads"),
            ([lingofix, "--diff", "orig.gxt", "edited.gxt", "edited.gxt"], b"it is edited.gxt, which this run reads"),
            # The builder names the file it is made of in words of its own.
            ([lingofix, "--build-standalone", "list.skr", "--base=base.exe", "--output=base.exe"],
             b"That file is the program the patcher is copied from"),
            ([lingofix, "--build-standalone", "list.skr", "--base=base.exe", "--output=list.skr"],
             b"That file is the patch list that is loaded"),
            ([gxt_make, "--vc", "dump.txt", "dump.txt"], b"it is dump.txt, which this run reads"),
            ([gxt_make, "--utf8", "--glyphs=table.tsv", "--vc", "dump.txt", "table.tsv"], b"it is table.tsv"),
        ]
        for args, said in cases:
            with self.subTest(args=args[1:]):
                self.assert_refused(args, said)

    def test_outputs_replace_a_file_whole_and_dash_is_standard_output(self):
        lingofix = program("lingofix")
        listed = self.run_here(lingofix, "--diff", "orig.gxt", "edited.gxt")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        converted = self.run_here(lingofix, "--from-utf8", "--vc", "u.txt")
        self.assertEqual(converted.returncode, 0, converted.stderr)
        for args, expected in (([lingofix, "--diff", "orig.gxt", "edited.gxt", "-"], listed.stdout),
                               ([lingofix, "--from-utf8", "--vc", "u.txt", "-"], converted.stdout)):
            with self.subTest(args=args[1:]):
                result = self.run_here(*args)
                self.assertEqual((result.returncode, result.stdout), (0, expected), result.stderr)
                self.assertFalse(os.path.exists(self.path("-")))
        # An existing output is replaced by a new file, and no temporary stays beside it.
        for args, output, expected in (([lingofix, "--diff", "orig.gxt", "edited.gxt", "out.skr"], "out.skr",
                                        listed.stdout),
                                       ([lingofix, "--from-utf8", "--vc", "u.txt", "out.skr"], "out.skr",
                                        converted.stdout)):
            with self.subTest(args=args[1:]):
                self.write(output, b"older")
                inode = os.stat(self.path(output)).st_ino
                result = self.run_here(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read(output), expected)
                self.assertNotEqual(os.stat(self.path(output)).st_ino, inode)
                self.assertEqual([name for name in os.listdir(self.dir) if ".lfx-" in name], [])

    def test_ctrl_c_while_the_output_is_written_leaves_it_as_it_was(self):
        # strace holds each flush for a while, so the signal comes while the temporary file
        # exists and before the rename.
        if not shutil.which("strace"):
            self.skipTest("no strace here")
        lingofix = program("lingofix")
        # The leak checker of a sanitizer build does not work under ptrace.
        options = os.environ.get("ASAN_OPTIONS", "")
        untraced_leaks = dict(os.environ, ASAN_OPTIONS=(options + ":" if options else "") + "detect_leaks=0")
        for args in ([lingofix, "--from-utf8", "--vc", "u.txt", "out.skr"],
                     [lingofix, "--diff", "orig.gxt", "edited.gxt", "out.skr"],
                     [lingofix, "--build-standalone", "list.skr", "--base=base.exe", "--output=out.skr"]):
            with self.subTest(args=args[1:]):
                self.write("out.skr", b"older")
                before = kinds(self.dir)
                traced = subprocess.Popen(["strace", "-f", "-o", os.devnull, "-e", "trace=fsync",
                                           "-e", "inject=fsync:delay_enter=1500000", *args], cwd=self.dir,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          env=untraced_leaks)
                # The traced program, once its temporary file (named with its process id) is there.
                child = None
                for _ in range(2000):
                    try:
                        with open("/proc/%d/task/%d/children" % (traced.pid, traced.pid)) as f:
                            pids = [int(pid) for pid in f.read().split()]
                    except OSError:
                        pids = []
                    names = os.listdir(self.dir)
                    child = next((pid for pid in pids
                                  if any(name.startswith("out.skr.lfx-new-%d-" % pid) for name in names)), None)
                    if child is not None or traced.poll() is not None:
                        break
                    time.sleep(0.005)
                if child is None:
                    traced.kill()
                    traced.communicate()
                    self.skipTest("strace may not trace here")
                os.kill(child, signal.SIGINT)
                out, err = traced.communicate(timeout=30)
                self.assertEqual(traced.returncode, 130, out + err)
                self.assertIn(b"lingofix: stopped by SIGINT.", err)
                self.assertEqual(kinds(self.dir), before)

    def test_the_tools_refuse_pipes_and_devices_as_inputs_and_tables(self):
        gxt_dump, gxt_make = program("gxt-dump"), program("gxt-make")
        nodes = ["fifo"] + (["zero"] if self.root else [])
        for node in nodes:
            for args in ([gxt_dump, "--glyphs=" + node, "orig.gxt"], [gxt_make, "--glyphs=" + node, "--vc", "dump.txt", "o.gxt"],
                         [program("lingofix"), "--from-utf8", "--vc", "u.txt", "--glyphs=" + node],
                         [gxt_dump, node], [gxt_make, "--vc", node, "o.gxt"]):
                with self.subTest(args=args[1:]):
                    self.assert_refused(args, b"Not a file")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
