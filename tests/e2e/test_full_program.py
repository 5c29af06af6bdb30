"""The fixed-size console program hands the mod author's modes to lingofix-full beside it."""
import os
import shutil
import subprocess
import sys
import unittest

from harness import PLAIN_EXE_SIZE, TempFolderTest, program, skr

MODES = [
    ["--diff", "a.gxt", "b.gxt"],
    ["--build-standalone", "list.skr", "--out=patcher.exe"],
    ["--from-utf8", "--vc", "in.txt"],
    ["--check", "list.skr", "--utf8"],
    ["-FILE=list.skr", "--dry-run", "--glyphs=table.tsv"],
]


class FullProgramTest(TempFolderTest):
    def run_alone(self, folder, *args):
        return subprocess.run([os.path.join(folder, "lingofix"), *args], cwd=self.dir, capture_output=True)

    def test_the_modes_run_the_program_beside_it(self):
        self.write("in.txt", skr(b"950", b"VC", "french.MAIN.A=été".encode()))
        result = subprocess.run([program("lingofix"), "--from-utf8", "--vc", "in.txt"], cwd=self.dir,
                                capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, skr(b"950", b"VC", b"french.MAIN.A=\x9et\x9e"))
        self.assertEqual(os.path.getsize(program("lingofix")), PLAIN_EXE_SIZE)

    def test_without_it_each_mode_says_what_is_missing(self):
        alone = self.path("alone")
        os.makedirs(alone)
        shutil.copy(program("lingofix"), alone)
        for args in MODES:
            with self.subTest(args=args):
                result = self.run_alone(alone, *args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn(b"lingofix-full", result.stderr)
                self.assertIn(b"could not be started", result.stderr)
        # The program's own modes do not need it.
        result = self.run_alone(alone, "--version")
        self.assertEqual(result.returncode, 0)

    def test_a_program_of_that_name_on_the_search_path_is_not_run(self):
        alone = self.path("alone")
        decoy = self.path("decoy")
        os.makedirs(alone)
        os.makedirs(decoy)
        shutil.copy(program("lingofix"), alone)
        marker = self.path("decoy-ran")
        self.write("decoy/lingofix-full", b"#!/bin/sh\ntouch '" + marker.encode() + b"'\n")
        os.chmod(self.path("decoy/lingofix-full"), 0o755)
        env = dict(os.environ, PATH=decoy + os.pathsep + os.environ.get("PATH", ""))
        result = subprocess.run([os.path.join(alone, "lingofix"), *MODES[0]], cwd=self.dir, capture_output=True,
                                env=env)
        self.assertEqual(result.returncode, 2)
        self.assertFalse(os.path.exists(marker))

    def test_the_full_program_is_never_a_patcher_with_a_list_behind_it(self):
        # It is larger than the plain program, which a patcher with its list is too.
        os.makedirs(self.path("game", "text"))
        for args in ([], ["-PATH=game"], ["-QUIET=1"]):
            with self.subTest(args=args):
                plain = self.run_program([program("lingofix"), *args])
                full = self.run_program([program("lingofix-full"), *args])
                self.assertEqual(plain.returncode, 0, plain.stderr)
                self.assertIn(b"usage: lingofix -FILE=", plain.stdout)
                self.assertEqual((full.returncode, full.stdout, full.stderr), (plain.returncode, plain.stdout, plain.stderr))
        for name in ("lingofix", "lingofix-full"):
            with self.subTest(name=name):
                result = self.run_program([program(name), "--dry-run", "--utf8"])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(b"--dry-run needs a list", result.stderr)
                self.assertNotIn(b"Invalid checksum", result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
