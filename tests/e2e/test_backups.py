"""Backups on real folders: taken only when a file is replaced, the first original kept, and
the two restores."""
import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

from gxt_files import key_block, multi_file
from harness import TempFolderTest, program, snapshot

BACKUPS = "game/text/gta Lingofix Backup"
VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")]), (b"T1", [(b"C", "gamma")])])
# 89 tables beside MAIN: a run may add one, not two.
VC_90 = multi_file([(b"MAIN", [(b"A", "alpha")])] + [(b"T%02d" % i, [(b"K", "v")]) for i in range(89)])
# Just below the 262,143 bytes that gta 3 loads.
G3_NEAR_LIMIT = key_block([(b"K%d" % i, "text number %05d" % i) for i in range(5300)])


def skr(kind, lines):
    return b"".join(line + b"\r\n" for line in [b"950", kind, b"QUIET=1"] + lines)


class GameFolderTest(TempFolderTest):
    """A vice city game folder, and runs of the console program on it."""

    def setUp(self):
        super().setUp()
        self.game("gta-vc.exe", VC_FILE)

    def game(self, exe, american):
        shutil.rmtree(self.path("game"), ignore_errors=True)
        self.write("game/" + exe, b"exe")
        self.write("game/text/american.gxt", american)

    def lingofix(self, *args, env=None):
        return subprocess.run([program("lingofix"), *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60, env=env)

    def patch(self, lines, kind=b"VC"):
        self.write("list.skr", skr(kind, lines))
        return self.lingofix("-FILE=list.skr", "-PATH=game")

    def assert_ok(self, result):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def assert_nothing_shared_or_left(self):
        """No backup is a second name of a live game file; no temporary file stays."""
        live = {os.stat(self.path("game/text", name)).st_ino for name in os.listdir(self.path("game/text"))
                if name.lower().endswith(".gxt")}
        for base, _, names in os.walk(self.path("game")):
            for name in names:
                self.assertNotIn(".lfx-", name)
                if "gta Lingofix Backup" in base:
                    self.assertNotIn(os.stat(os.path.join(base, name)).st_ino, live, os.path.join(base, name))


class BackupTest(GameFolderTest):
    def test_a_refused_run_keeps_the_backup_and_restore_brings_the_original_back(self):
        cases = [
            ("a 91st table", "gta-vc.exe", VC_90, b"VC", [b"american.NEW.K=x"], b"would hold 91 tables"),
            ("gta 3 past 262,143 bytes", "gta3.exe", G3_NEAR_LIMIT, b"G3", [b"american.MAIN.BIG=" + b"x" * 5000],
             b"262,143"),
            ("a list of the other game", "gta-vc.exe", VC_FILE, b"G3", [b"american.MAIN.A=x"], b"is a gta vice city file, and the list is for gta 3"),
            ("a list with an error", "gta-vc.exe", VC_FILE, b"VC", [b"american.TOOLONG8.K=x"],
             b"A table name has 1 to 7 characters"),
            ("a file that does not load", "gta-vc.exe", VC_FILE, b"VC", [b"aaa.MAIN.A=x", b"american.MAIN.A=y"],
             b"Invalid GXT file"),
        ]
        for name, exe, original, kind, lines, message in cases:
            with self.subTest(name):
                self.game(exe, original)
                self.write("game/text/aaa.gxt", b"JUNKJUNK")
                self.assert_ok(self.patch([b"american.MAIN.A=first"], kind=b"VC" if exe == "gta-vc.exe" else b"G3"))
                patched = self.read("game/text/american.gxt")
                self.assertNotEqual(patched, original)
                refused = self.patch(lines, kind)
                self.assertEqual(refused.returncode, 1, refused.stdout + refused.stderr)
                self.assertIn(message, refused.stdout + refused.stderr)
                self.assertEqual(self.read("game/text/american.gxt"), patched)
                self.assertEqual(self.read(BACKUPS + "/american.gxt"), original)
                self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), original)
                self.assertFalse(os.path.exists(BACKUPS + "/aaa.gxt"))
                self.assert_nothing_shared_or_left()
                restored = self.lingofix("--restore", "-PATH=game", "american")
                self.assert_ok(restored)
                self.assertEqual(self.read("game/text/american.gxt"), original)
                self.assert_nothing_shared_or_left()

    def test_after_a_refused_run_writing_the_game_file_in_place_leaves_the_backup(self):
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        self.assertEqual(self.patch([b"american.TOOLONG8.K=x"]).returncode, 1)
        with open(self.path("game/text/american.gxt"), "wb") as f:  # as an editor saves in place
            f.write(b"written by an editor")
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)

    def test_two_runs_then_the_last_backup_or_the_original(self):
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        first = self.read("game/text/american.gxt")
        self.assert_ok(self.patch([b"american.MAIN.B=second"]))
        self.assertNotEqual(self.read("game/text/american.gxt"), first)
        self.assert_nothing_shared_or_left()
        result = self.lingofix("--restore", "-PATH=game")
        self.assert_ok(result)
        self.assertEqual(result.stdout, b"Restored american.gxt\n")
        self.assertEqual(self.read("game/text/american.gxt"), first)
        result = self.lingofix("--restore", "-PATH=game", "--original")
        self.assert_ok(result)
        self.assertEqual(result.stdout, b"Restored american.gxt (the original)\n")
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)
        # The backups stay as they were.
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), first)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)
        self.assert_nothing_shared_or_left()

    def test_a_run_that_writes_the_same_bytes_writes_nothing(self):
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        before = os.stat(self.path("game/text/american.gxt"))
        result = self.patch([b"american.MAIN.A=first"])
        self.assert_ok(result)
        self.assertIn(b"Your gta language files hold these texts already: nothing was changed.", result.stdout)
        self.assertNotIn(b"updated", result.stdout)
        after = os.stat(self.path("game/text/american.gxt"))
        self.assertEqual((after.st_ino, after.st_mtime_ns, after.st_ctime_ns),
                         (before.st_ino, before.st_mtime_ns, before.st_ctime_ns))
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)

    def test_a_file_with_another_name_elsewhere_is_copied(self):
        os.link(self.path("game/text/american.gxt"), self.path("copied-game-american.gxt"))  # as cp -al does
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        other = os.stat(self.path("copied-game-american.gxt"))
        self.assertNotEqual(os.stat(self.path(BACKUPS + "/american.gxt")).st_ino, other.st_ino)
        self.assertEqual(other.st_nlink, 1)
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        with open(self.path("copied-game-american.gxt"), "wb") as f:
            f.write(b"the other game folder changed")
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)

    def test_another_program_changing_the_file_during_the_run(self):
        # Mapped, as large files are read: a change in place shows in what the run reads.
        big = multi_file([(b"MAIN", [(b"K%d" % i, "text %d " % i * 8) for i in range(12000)])])
        self.assertGreater(len(big), 1 << 20)
        other = bytearray(big)
        other[-40:] = b"\xff" * 40  # the same size, other bytes

        def in_place(path):
            info = os.stat(path)
            with open(path, "r+b") as f:
                f.write(other)
            os.utime(path, ns=(info.st_atime_ns, info.st_mtime_ns))  # only the change time tells

        def replaced(path):
            with open(path + ".theirs", "wb") as f:
                f.write(other)
            os.replace(path + ".theirs", path)

        for name, change in (("rewritten in place", in_place), ("replaced", replaced)):
            with self.subTest(name):
                self.game("gta-vc.exe", big)
                self.write("list.skr", skr(b"VC", [b"american.MAIN.K1=patched"]))
                env = dict(os.environ, LFX_TEST_STOP_AT_SAVE="1")
                run = subprocess.Popen([program("lingofix"), "-FILE=list.skr", "-PATH=game"], cwd=self.dir, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    _, status = os.waitpid(run.pid, os.WUNTRACED)
                    self.assertTrue(os.WIFSTOPPED(status), status)
                    change(self.path("game/text/american.gxt"))
                    os.kill(run.pid, signal.SIGCONT)
                    out, err = run.communicate(timeout=60)
                finally:
                    run.kill()
                self.assertEqual(run.returncode, 1, out + err)
                self.assertIn(b"Another program changed the file while this run worked on it, so it was not "
                              b"replaced.", out + err)
                self.assertNotIn(b"have been updated", out + err)
                self.assertEqual(self.read("game/text/american.gxt"), bytes(other))
                self.assertEqual([names for _, _, names in os.walk(self.path(BACKUPS)) if names], [])
                self.assert_nothing_shared_or_left()

    def test_restore_names_a_file_in_any_case_and_as_the_folder_holds_it(self):
        os.rename(self.path("game/text/american.gxt"), self.path("game/text/AMERICAN.GXT"))
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        for name in ("american.gxt", "AMERICAN", "american", "American.Gxt"):
            with self.subTest(name):
                self.write("game/text/AMERICAN.GXT", b"broken")
                result = self.lingofix("--restore", "-PATH=game", name)
                self.assert_ok(result)
                self.assertEqual(result.stdout, b"Restored AMERICAN.GXT\n")
                self.assertEqual(self.read("game/text/AMERICAN.GXT"), VC_FILE)
        self.assertEqual(sorted(os.listdir(self.path("game/text"))), ["AMERICAN.GXT", "gta Lingofix Backup"])

    def test_restore_refuses_names_that_leave_the_text_folder(self):
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        self.write("game/american.gxt", b"beside the text folder")
        before = snapshot(self.dir)
        for name in ("../american", "..\\american", "../../victim", "text/american", "/tmp/american", "C:american",
                     "..", ".gxt"):
            with self.subTest(name):
                result = self.lingofix("--restore", "-PATH=game", name)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(b"is not the name of a GXT file", result.stderr)
                self.assertEqual(snapshot(self.dir), before)

    def test_restore_refuses_a_backup_of_the_other_game(self):
        g3 = key_block([(b"A", "alpha")])
        cases = [("a vice city backup in a gta 3 folder", "gta3.exe", g3, VC_FILE, b"is a gta vice city file, but "
                  b"the game in game is gta 3"),
                 ("a gta 3 backup in a vice city folder", "gta-vc.exe", VC_FILE, g3, b"is a gta 3 file, but the game "
                  b"in game is gta vice city")]
        for name, exe, live, backup, message in cases:
            with self.subTest(name):
                self.game(exe, live)
                self.write(BACKUPS + "/american.gxt", backup)
                before = snapshot(self.path("game"))
                for extra in ([], ["--dry-run"]):
                    result = self.lingofix("--restore", "-PATH=game", *extra)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(message, result.stderr)
                    self.assertEqual(snapshot(self.path("game")), before)

    def test_restore_dry_run_says_what_would_come_back(self):
        self.write("game/text/french.gxt", VC_FILE)
        self.assert_ok(self.patch([b"american.MAIN.A=changed", b"american.NEW.K=added", b"french.MAIN.B=b"]))
        os.remove(self.path("game/text/french.gxt"))
        before = snapshot(self.dir)
        for extra, folder in (([], BACKUPS), (["--original"], BACKUPS + "/Original")):
            with self.subTest(extra):
                result = self.lingofix("--restore", "-PATH=game", "--dry-run", *extra)
                self.assert_ok(result)
                lines = result.stdout.decode().split("\n")
                shown = folder
                date = r"\(%d bytes, \d{4}-\d\d-\d\d \d\d:\d\d UTC\)" % len(VC_FILE)
                self.assertRegex(lines[0], "^american.gxt: would bring back " + re.escape(shown) +
                                 "/american.gxt " + date + ", 2 entries differ from the file now$")
                self.assertRegex(lines[1], "^french.gxt: would bring back " + re.escape(shown) + "/french.gxt " +
                                 date + ", which the game folder does not hold now$")
                self.assertEqual(lines[2:], ["Dry run: nothing was written.", ""])
                self.assertEqual(snapshot(self.dir), before)
        result = self.lingofix("--original", "-FILE=list.skr", "-PATH=game")
        self.assertEqual(result.returncode, 2)

    def traced_run(self, calls):
        """The system calls `calls` of a patch run, one a line."""
        self.write("list.skr", skr(b"VC", [b"american.MAIN.A=first"]))
        return self.traced(calls, "-FILE=list.skr", "-PATH=game")

    def traced(self, calls, *args, per_thread=False):
        """The system calls `calls` of a run of lingofix with `args`, one a line; with
        `per_thread`, those of each thread together (a backup's copies are made on helpers)."""
        if not shutil.which("strace"):
            self.skipTest("no strace here")
        apart = ["-ff", "-o", os.path.join(self.dir, "trace")] if per_thread else []
        traced = subprocess.run(["strace", "-f", *apart, "-y", "-e", "trace=" + calls, program("lingofix"), *args],
                                cwd=self.dir,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                                # A sanitizer build's leak check cannot run under a tracer.
                                env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        if b"PTRACE" in traced.stderr or b"Operation not permitted" in traced.stderr[:300]:
            self.skipTest("strace may not trace here")
        self.assert_ok(traced)
        if not per_thread:
            return traced.stderr.decode(errors="replace").split("\n")
        lines = []
        for name in sorted(n for n in os.listdir(self.dir) if n.startswith("trace.")):
            with open(os.path.join(self.dir, name), errors="replace") as trace:
                lines += trace.read().split("\n")
            os.remove(os.path.join(self.dir, name))
        return lines

    def test_a_copy_asks_the_file_system_to_share_blocks_first(self):
        # The only file system here may not share blocks; the copies are made all the same.
        self.write("list.skr", skr(b"VC", [b"american.MAIN.A=first"]))
        calls = self.traced("ioctl,copy_file_range", "-FILE=list.skr", "-PATH=game", per_thread=True)
        clone = [i for i, line in enumerate(calls) if "FICLONE" in line]
        self.assertEqual(len(clone), 2, "\n".join(calls))  # the backup and the original
        for i in clone:
            if not calls[i].rstrip().endswith("= 0"):
                self.assertIn("copy_file_range", calls[i + 1], "\n".join(calls))
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)

    def test_a_large_backup_is_checked_in_place_and_copied_by_the_system(self):
        # Above the size that is mapped instead of read: the backup's bytes reach the game's
        # file without passing through the program, and come back byte for byte.
        large = multi_file([(b"MAIN", [(b"K%05d" % i, "text number %05d of many" % i) for i in range(12000)]),
                            (b"T1", [(b"C%05d" % i, "more text %05d" % i) for i in range(12000)])])
        self.assertGreater(len(large), 1 << 20)
        self.game("gta-vc.exe", large)
        self.assert_ok(self.patch([b"american.MAIN.K00001=changed"]))
        self.assertNotEqual(self.read("game/text/american.gxt"), large)
        calls = self.traced("read,pread64,copy_file_range,write,pwrite64", "--restore", "-PATH=game")
        self.assertEqual(self.read("game/text/american.gxt"), large)
        backup = re.escape(os.path.realpath(self.path(BACKUPS, "american.gxt")))
        # Nothing of the backup is read into the program, and its bytes are not written from it.
        self.assertFalse([line for line in calls if re.match(r"(\[pid +\d+\] )?p?read(64)?\(\d+<%s>" % backup, line)])
        self.assertTrue([line for line in calls if "copy_file_range(" in line and re.search(backup, line)],
                        "\n".join(calls))
        self.assertFalse([line for line in calls
                          if re.match(r"(\[pid +\d+\] )?p?write(64)?\(\d+<[^>]*text/american\.gxt\.lfx-new", line)])
        self.assert_nothing_shared_or_left()

    def test_renames_are_flushed_with_their_folders(self):
        calls = self.traced_run("rename,renameat,renameat2,fsync")
        renames = [i for i, line in enumerate(calls) if re.match(r"(\[pid +\d+\] )?rename", line)]
        # The original, the backup, the record of the run and the game's file.
        self.assertEqual(len(renames), 4, "\n".join(calls))
        for i in renames:
            target = re.findall(r'"([^"]*)"', calls[i])[-1]
            folder = os.path.realpath(os.path.join(self.dir, os.path.dirname(target)))
            later = calls[i + 1:renames[renames.index(i) + 1] if i != renames[-1] else None]
            self.assertTrue(any(re.search(r"fsync\(\d+<%s>\)" % re.escape(folder), line) for line in later),
                            calls[i])

class FilesOfTheirOwnTest(GameFolderTest):
    """Backups and originals never share a file with the game's files or with each other, so
    a program that writes one of them in place reaches nothing else."""

    def inodes(self):
        """The file of the game's american.gxt, its backup and its original (those present)."""
        paths = ["game/text/american.gxt", BACKUPS + "/american.gxt", BACKUPS + "/Original/american.gxt"]
        return {p: os.stat(self.path(p)).st_ino for p in paths if os.path.exists(self.path(p))}

    def assert_files_of_their_own(self):
        inodes = self.inodes()
        self.assertEqual(len(set(inodes.values())), len(inodes), inodes)

    def write_in_place(self, relative, data):
        with open(self.path(relative), "r+b") as f:
            f.write(data)

    def strace(self, *options, args):
        if not shutil.which("strace"):
            self.skipTest("no strace here")
        traced = subprocess.run(["strace", "-f", "-o", os.devnull, *options, program("lingofix"), *args], cwd=self.dir,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                                env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        if b"PTRACE" in traced.stderr[:300] or b"Operation not permitted" in traced.stderr[:300]:
            self.skipTest("strace may not trace here")
        return traced

    def test_a_program_holding_the_file_open_writes_after_the_run(self):
        with open(self.path("game/text/american.gxt"), "r+b") as editor:  # open before the run
            self.assert_ok(self.patch([b"american.MAIN.A=first"]))
            editor.write(b"the editor saves its own text")
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)
        self.assert_files_of_their_own()
        restored = self.lingofix("--restore", "-PATH=game", "--original")
        self.assert_ok(restored)
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)

    def test_an_in_place_write_into_the_backup_does_not_reach_the_original(self):
        self.assert_ok(self.patch([b"american.MAIN.A=first"]))
        patched = self.read("game/text/american.gxt")
        shutil.copyfile(self.path("game/text/american.gxt"), self.path(BACKUPS + "/american.gxt"))  # as cp does
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), patched)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)
        restored = self.lingofix("--restore", "-PATH=game", "--original")
        self.assert_ok(restored)
        self.assertEqual(restored.stdout, b"Restored american.gxt (the original)\n")
        self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)

    def test_a_kill_inside_the_save_then_an_in_place_write(self):
        """SIGKILL at each rename of the save in turn (the original, the backup, the record and
        the game's file): no two of the three share a file, so a write in place afterwards
        leaves the backup and the original as the game's own text."""
        completed = False
        for k in range(1, 8):
            with self.subTest(rename=k):
                self.game("gta-vc.exe", VC_FILE)
                self.write("list.skr", skr(b"VC", [b"american.MAIN.A=first"]))
                run = self.strace("-e", "trace=rename,renameat,renameat2",
                                  "-e", "inject=rename,renameat,renameat2:signal=KILL:when=%d" % k,
                                  args=["-FILE=list.skr", "-PATH=game"])
                self.assert_files_of_their_own()
                self.write_in_place("game/text/american.gxt", b"an editor's bytes")
                for kept in (BACKUPS + "/american.gxt", BACKUPS + "/Original/american.gxt"):
                    if os.path.exists(self.path(kept)):
                        self.assertEqual(self.read(kept), VC_FILE, kept)
                if run.returncode == 0:
                    completed = True
                    break
        self.assertTrue(completed, "the run never got past its renames")
        self.assertGreaterEqual(k, 5)

    def test_second_names_left_by_an_earlier_version_become_files_of_their_own(self):
        self.write("game/text/french.gxt", VC_FILE)
        os.makedirs(self.path(BACKUPS + "/Original"))
        # What an earlier version left after a kill inside its save: one file, three names.
        for kept in (BACKUPS + "/american.gxt", BACKUPS + "/Original/american.gxt"):
            os.link(self.path("game/text/american.gxt"), self.path(kept))
        result = self.patch([b"french.MAIN.A=first"])
        self.assert_ok(result)
        for kept in (BACKUPS + "/Original/american.gxt", BACKUPS + "/american.gxt"):
            self.assertIn(b"Made " + kept.encode() + b" a file of its own", result.stdout)
        self.assert_files_of_their_own()
        self.write_in_place("game/text/american.gxt", b"an editor's bytes")
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)

    def test_a_folder_flush_that_fails_after_the_rename_says_the_file_was_replaced(self):
        self.write("list.skr", skr(b"VC", [b"american.MAIN.A=first"]))
        # The first flush of the text folder itself is the one after the game's file is renamed.
        run = self.strace("-P", self.path("game/text"), "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=1",
                          args=["-FILE=list.skr", "-PATH=game"])
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn(b"lingofix: error: game/text/american.gxt: was replaced with its patched version, but it may not be "
                      b"on the disk yet: the system could not flush the folder that holds it: Input/output error",
                      run.stderr)
        self.assertNotIn(b"Could not replace", run.stdout + run.stderr)
        self.assertNotEqual(self.read("game/text/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/american.gxt"), VC_FILE)


class UndoTest(GameFolderTest):
    """--restore undoes the last run that changed anything, and the next one undoes that."""

    def test_the_last_run_is_undone_on_the_files_it_changed(self):
        self.write("game/text/french.gxt", VC_FILE)
        states = []
        for lines in ([b"american.MAIN.A=mod1", b"french.MAIN.A=mod1"],
                      [b"american.MAIN.B=mod2", b"french.MAIN.B=mod2"],
                      [b"american.MAIN.A=mod3"]):
            self.assert_ok(self.patch(lines))
            states.append((self.read("game/text/american.gxt"), self.read("game/text/french.gxt")))
        now = lambda: (self.read("game/text/american.gxt"), self.read("game/text/french.gxt"))
        preview = self.lingofix("--restore", "-PATH=game", "--dry-run")
        self.assert_ok(preview)
        lines = preview.stdout.decode().split("\n")
        self.assertRegex(lines[0], r"^american.gxt: would bring back .*, 1 entry differs from the file now$")
        self.assertEqual(lines[1:], ["Dry run: nothing was written.", ""])
        self.assertEqual(now(), states[2])

        result = self.lingofix("--restore", "-PATH=game")
        self.assert_ok(result)
        self.assertEqual(result.stdout, b"Restored american.gxt\n")
        self.assertEqual(now(), (states[1][0], states[2][1]))
        # The restore was a run that changed american: the next one brings mod3 back.
        self.assert_ok(self.lingofix("--restore", "-PATH=game"))
        self.assertEqual(now(), states[2])
        self.assertEqual(self.read(BACKUPS + "/Original/american.gxt"), VC_FILE)
        self.assertEqual(self.read(BACKUPS + "/Original/french.gxt"), VC_FILE)
        self.assert_nothing_shared_or_left()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
