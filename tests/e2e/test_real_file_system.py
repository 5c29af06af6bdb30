"""Saves on a real file system: concurrent runs, planted links, size limits, huge inputs, modes."""
import os
import pty
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, snapshot

# Large enough that two runs started together overlap.
BIG_VC = multi_file([(b"MAIN", [(b"K%d" % i, "text %d " % i * 8) for i in range(6000)]),
                     (b"T1", [(b"C", "gamma")])])


def list_text(lines):
    return b"".join(line + b"\r\n" for line in [b"950", b"VC", b"QUIET=1"] + lines)


class RealFileSystemTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", BIG_VC)

    def dump(self, relative):
        result = self.run_program([program("gxt-dump"), self.path(relative)])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def lingofix(self, lines, name="list.skr", preexec_fn=None):
        self.write(name, list_text(lines))
        return subprocess.run([program("lingofix"), "-FILE=" + name, "-PATH=game"], cwd=self.dir,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60, preexec_fn=preexec_fn)

    def assert_no_stray_files(self):
        for base, _, names in os.walk(self.path("game")):
            for name in names:
                self.assertNotIn(".lfx-", name, os.path.join(base, name))
                self.assertNotIn(".lock", name, os.path.join(base, name))

    def test_runs_started_together_never_tear_the_file(self):
        for attempt in range(12):
            self.write("game/text/american.gxt", BIG_VC)
            runs = []
            for who in (b"A", b"B"):
                self.write("list%s.skr" % who.decode(), list_text([b"american.MAIN.%s%d=by %s" % (who, i, who)
                                                                 for i in range(300)]))
            for who in ("A", "B"):
                runs.append((who, subprocess.Popen([program("lingofix"), "-FILE=list%s.skr" % who, "-PATH=game"],
                                                   cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                                   stderr=subprocess.PIPE)))
            for who, run in runs:
                out, err = run.communicate(timeout=60)
                with self.subTest(attempt=attempt, run=who):
                    if run.returncode == 0:
                        self.assertIn(b"Operation successful", out)
                    else:
                        self.assertEqual(run.returncode, 1, err)
                        self.assertIn(b"Another patch run is working on the game folder", out + err)
            dump = self.dump("game/text/american.gxt")
            for who, run in runs:
                present = (b"MAIN\t%s0\tby %s\n" % (who.encode(), who.encode())) in dump
                self.assertEqual(present, run.returncode == 0, (attempt, who, run.returncode))
                if present:
                    self.assertIn(b"MAIN\t%s299\tby %s\n" % (who.encode(), who.encode()), dump)
            self.assertTrue(any(run.returncode == 0 for _, run in runs))
            self.assert_no_stray_files()

    def test_planted_links_change_nothing_outside_the_text_folder(self):
        outside = self.write("outside/precious", b"keep me")
        os.makedirs(self.path("game/text/gta Lingofix Backup"))
        for name in ("game/text/american.gxt.lfx-new", "game/text/gta Lingofix Backup/american.gxt",
                     "game/text/gta Lingofix Backup/american.gxt.lfx-copy", "game/text/gta Lingofix.lock"):
            os.symlink(outside, self.path(name))
        result = self.lingofix([b"american.MAIN.NEW=added"])
        self.assertEqual(self.read("outside/precious"), b"keep me")
        # The lock is never taken through a link: the run stops before it touches anything.
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Could not lock the game folder", result.stdout + result.stderr)
        self.assertEqual(self.read("game/text/american.gxt"), BIG_VC)
        os.unlink(self.path("game/text/gta Lingofix.lock"))
        result = self.lingofix([b"american.MAIN.NEW=added"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(self.read("outside/precious"), b"keep me")
        self.assertIn(b"MAIN\tNEW\tadded\n", self.dump("game/text/american.gxt"))
        backup = self.path("game/text/gta Lingofix Backup/american.gxt")
        self.assertFalse(os.path.islink(backup))
        self.assertEqual(self.read("game/text/gta Lingofix Backup/american.gxt"), BIG_VC)
        self.assertFalse(os.path.islink(self.path("game/text/american.gxt")))

    def backups_on_another_device(self):
        """Makes the backup folder a link to a folder on another file system, where a backup
        cannot be a second name of the game's file and is copied; returns that folder."""
        game_device = os.stat(self.path("game/text")).st_dev
        for base in ("/dev/shm", "/run", tempfile.gettempdir()):
            if os.path.isdir(base) and os.access(base, os.W_OK) and os.stat(base).st_dev != game_device:
                folder = tempfile.mkdtemp(prefix="lfx-backups-", dir=base)
                self.addCleanup(shutil.rmtree, folder, True)
                os.symlink(folder, self.path("game/text/gta Lingofix Backup"))
                return folder
        self.skipTest("no writable folder on another file system than " + self.dir)

    def test_the_backup_is_a_copy_of_the_original_file(self):
        original = os.stat(self.path("game/text/american.gxt"))
        result = self.lingofix([b"american.MAIN.K1=patched"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        backup = self.path("game/text/gta Lingofix Backup/american.gxt")
        kept = self.path("game/text/gta Lingofix Backup/Original/american.gxt")
        # Files of their own, never second names of the game's file or of each other.
        files = {os.stat(path).st_ino for path in (backup, kept, self.path("game/text/american.gxt"))}
        self.assertEqual(len(files), 3)
        self.assertNotIn(original.st_ino, files)
        for path in (backup, kept):
            self.assertEqual(os.stat(path).st_nlink, 1)
            self.assertEqual(self.read(path), BIG_VC)
        self.assertIn(b"MAIN\tK1\tpatched\n", self.dump("game/text/american.gxt"))

        patched = self.read("game/text/american.gxt")
        shutil.rmtree(self.path("game/text/gta Lingofix Backup"))
        folder = self.backups_on_another_device()
        result = self.lingofix([b"american.MAIN.K2=again"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(folder, "american.gxt"), "rb") as f:
            self.assertEqual(f.read(), patched)
        # On another device too the original is a copy of its own.
        self.assertEqual(sorted(os.listdir(folder)), ["Original", "american.gxt", "american.gxt.run"])
        self.assertNotEqual(os.stat(os.path.join(folder, "Original", "american.gxt")).st_ino,
                            os.stat(os.path.join(folder, "american.gxt")).st_ino)
        self.assertIn(b"MAIN\tK2\tagain\n", self.dump("game/text/american.gxt"))

    def test_a_file_size_limit_is_a_message(self):
        def limit_to(size):
            return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        # The new file is written first: a backup that must be copied is as large as the file,
        # so a list that makes the file shorter gets past the save to the backup.
        shorter = [b"american.MAIN.K%d=x" % i for i in range(3000)]
        cases = [
            ("during the backup", len(BIG_VC) - 1000, shorter),
            ("during the save", len(BIG_VC) + 1000, [b"american.MAIN.LONG=" + b"x" * 5000]),
        ]
        for name, limit, lines in cases:
            with self.subTest(name):
                shutil.rmtree(self.path("game/text"))
                self.write("game/text/american.gxt", BIG_VC)
                folder = self.backups_on_another_device() if name == "during the backup" else None
                result = self.lingofix(lines, preexec_fn=limit_to(limit))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(b"size limit", result.stdout + result.stderr)
                self.assertEqual(self.read("game/text/american.gxt"), BIG_VC)
                self.assert_no_stray_files()
                if folder:
                    self.assertIn(b"Could not make the backup copy", result.stdout + result.stderr)
                    self.assertEqual([names for _, _, names in os.walk(folder) if names], [])

    def test_a_mapped_file_cut_short_stops_the_run_with_a_message(self):
        # Cutting a mapped file short under a run raises SIGBUS in it; the run waiting for its
        # game folder (asked on a terminal) gets the same signal here, at a moment a test can
        # choose.
        self.write("list.skr", b"950\r\nVC\r\namerican.MAIN.A=x\r\n")
        before = snapshot(self.path("game"))
        terminal, answer_side = pty.openpty()
        run = subprocess.Popen([program("lingofix"), "-FILE=list.skr", "-PATH=game", "-ASK=1"], cwd=self.dir,
                               stdin=answer_side, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            asked = b""
            while b"empty to cancel" not in asked:
                chunk = run.stdout.read1(4096)
                self.assertTrue(chunk, "the run ended before it asked for the folder")
                asked += chunk
            run.send_signal(signal.SIGBUS)
            _, errors = run.communicate(timeout=30)
        finally:
            run.kill()
            os.close(terminal)
            os.close(answer_side)
        self.assertEqual(run.returncode, 1, errors)
        self.assertIn(b"cut short by another program", errors)
        self.assertEqual(snapshot(self.path("game")), before)

    def test_a_huge_list_is_refused_with_a_message(self):
        huge = self.path("huge.skr")
        with open(huge, "wb") as f:
            f.write(list_text([b"american.MAIN.A=x"]))
            f.truncate(30 * 1024 ** 3)  # sparse
        before = snapshot(self.path("game"))
        result = subprocess.run([program("lingofix"), "-FILE=huge.skr", "-PATH=game"], cwd=self.dir,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"huge.skr", result.stderr)
        self.assertIn(b"larger than", result.stderr)
        self.assertEqual(snapshot(self.path("game")), before)

    def test_mode_and_links_of_the_gxt_file_stay(self):
        os.chmod(self.path("game/text/american.gxt"), 0o600)
        result = self.lingofix([b"american.MAIN.A=x"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("game/text/american.gxt")).st_mode), 0o600)

        real = self.write("real/american.gxt", BIG_VC)
        os.unlink(self.path("game/text/american.gxt"))
        os.symlink(real, self.path("game/text/american.gxt"))
        result = self.lingofix([b"american.MAIN.A=through the link"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.islink(self.path("game/text/american.gxt")))
        self.assertIn(b"MAIN\tA\tthrough the link\n", self.dump("real/american.gxt"))
        self.assertEqual(os.listdir(self.path("real")), ["american.gxt"])

    def test_a_full_disk_is_reported_as_full(self):
        mount_point = tempfile.mkdtemp(prefix="lfx-full-")
        self.addCleanup(shutil.rmtree, mount_point, True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % (len(BIG_VC) * 2 + 65536), "tmpfs",
                                  mount_point], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs can be mounted here to fill: " + mounted.stderr.decode(errors="replace").strip())
        self.addCleanup(subprocess.run, ["umount", mount_point], capture_output=True)
        game = os.path.join(mount_point, "game")
        shutil.copytree(self.path("game"), game)
        self.write("list.skr", list_text([b"american.MAIN.LONG=" + b"x" * 40000]))
        result = subprocess.run([program("lingofix"), "-FILE=list.skr", "-PATH=" + game], cwd=self.dir,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"The disk is full", result.stdout + result.stderr)
        with open(os.path.join(game, "text", "american.gxt"), "rb") as f:
            self.assertEqual(f.read(), BIG_VC)
        self.assertEqual([n for n in os.listdir(os.path.join(game, "text")) if ".lfx-" in n], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
