"""Signals, the memory running out and leftovers on a real file system: a run that is stopped
leaves every game file as it was or as patched, removes what it was writing and says so."""
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import TempFolderTest, program

TABLES = 48
ENTRIES = 5000
STRAY_MARK = ".lfx-"


def dump_text(tables, entries, word):
    lines = []
    for t in range(tables):
        name = "MAIN" if t == 0 else "T%03d" % t
        for i in range(entries):
            lines.append("%s\tK%05d\t%s %d %s\n" % (name, i, word, i, "x" * (20 + i % 40)))
    return "".join(lines)


def list_lines(tables, entries):
    # Not quiet: the tests wait for the progress lines a quiet run leaves out.
    lines = [b"950", b"VC"]
    for gxt in (b"american", b"french"):
        for t in range(tables):
            name = b"MAIN" if t == 0 else b"T%03d" % t
            for i in range(0, entries, 3):
                lines.append(b"%s.%s.K%05d=changed %d" % (gxt, name, i, i))
            for i in range(entries // 10):
                lines.append(b"%s.%s.N%05d=added %d" % (gxt, name, i, i))
    return b"".join(line + b"\r\n" for line in lines)


class Fixture:
    """One large game folder, its patched result and the list, made once for all tests."""
    folder = None

    @classmethod
    def make(cls):
        if cls.folder:
            return cls
        cls.folder = tempfile.mkdtemp(prefix="lfx-interrupts-")
        dump = os.path.join(cls.folder, "dump.txt")
        with open(dump, "w") as f:
            f.write(dump_text(TABLES, ENTRIES, "original"))
        os.makedirs(os.path.join(cls.folder, "game", "text"))
        with open(os.path.join(cls.folder, "game", "gta-vc.exe"), "wb") as f:
            f.write(b"exe")
        for name in ("american", "french"):
            subprocess.run([program("gxt-make"), "--vc", dump, os.path.join(cls.folder, "game", "text", name + ".gxt")],
                           check=True, capture_output=True)
        with open(os.path.join(cls.folder, "list.skr"), "wb") as f:
            f.write(list_lines(TABLES, ENTRIES))
        with open(os.path.join(cls.folder, "game", "text", "american.gxt"), "rb") as f:
            cls.original = f.read()
        patched = os.path.join(cls.folder, "patched")
        shutil.copytree(os.path.join(cls.folder, "game"), patched)
        result = subprocess.run([program("lingofix"), "-FILE=" + os.path.join(cls.folder, "list.skr"), "-PATH=" + patched],
                                capture_output=True, timeout=120)
        assert result.returncode == 0, result
        cls.patched = {}
        for name in ("american", "french"):
            with open(os.path.join(patched, "text", name + ".gxt"), "rb") as f:
                cls.patched[name] = f.read()
        return cls


def tearDownModule():
    if Fixture.folder:
        shutil.rmtree(Fixture.folder, True)


class LargeRunTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.fixture = Fixture.make()
        shutil.copytree(os.path.join(self.fixture.folder, "game"), self.path("game"))
        self.list = os.path.join(self.fixture.folder, "list.skr")

    def start(self, *extra):
        return subprocess.Popen([program("lingofix"), "-FILE=" + self.list, "-PATH=game"] + list(extra), cwd=self.dir,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def strays(self):
        found = []
        for base, _, names in os.walk(self.path("game")):
            found += [os.path.join(base, n) for n in names if STRAY_MARK in n or n.endswith(".lock")]
        return found

    def assert_each_file_old_or_new(self, check_backups=True):
        """Returns the names of the files that are patched."""
        new = []
        for name in ("american", "french"):
            data = self.read("game/text/%s.gxt" % name)
            self.assertIn(data, (self.fixture.original, self.fixture.patched[name]), name)
            backup = self.path("game/text/gta Lingofix Backup/%s.gxt" % name)
            if not check_backups:
                new += [name] if data == self.fixture.patched[name] else []
            elif data == self.fixture.patched[name]:
                new.append(name)
                # the backup holds the file as it was before the run, under a name of its own
                self.assertEqual(self.read(backup), self.fixture.original, name)
                self.assertNotEqual(os.stat(backup).st_ino, os.stat(self.path("game/text/%s.gxt" % name)).st_ino)
            elif os.path.exists(backup):
                self.assertEqual(self.read(backup), self.fixture.original, name)
        return new

    def signal_at(self, moment, delay, signal_number, times=1):
        """Starts a run, waits for the log line that begins with `moment` (None: at once), then
        `delay` seconds, and sends the signal; returns the run's status, output and errors."""
        run = self.start()
        out = b""
        if moment is not None:
            while True:
                line = run.stdout.readline()
                out += line
                if not line or line.startswith(moment):
                    break
        time.sleep(delay)
        for _ in range(times):
            try:
                run.send_signal(signal_number)
            except ProcessLookupError:
                pass
        rest, err = run.communicate(timeout=120)
        return run.returncode, out + rest, err


class InterruptTest(LargeRunTest):
    # A save takes some hundredths of a second: most moments fall into one.
    MOMENTS = [(None, 0.0), (b"Loading american", 0.0), (b"Patching table T010", 0.0), (b"Saving american", 0.0),
               (b"Saving american", 0.01), (b"Saving american", 0.02), (b"Saving american", 0.04),
               (b"Saving american", 0.08), (b"Loading french", 0.0), (b"Patching table T040", 0.0),
               (b"Saving french", 0.0), (b"Saving french", 0.01), (b"Saving french", 0.03)]

    def test_stop_signals_at_many_moments(self):
        statuses = set()
        for signal_number, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            for moment, delay in self.MOMENTS:
                with self.subTest(signal=signal_number.name, moment=moment, delay=delay):
                    shutil.rmtree(self.path("game"))
                    shutil.copytree(os.path.join(self.fixture.folder, "game"), self.path("game"))
                    code, out, err = self.signal_at(moment, delay, signal_number)
                    statuses.add(code)
                    # sent at once, the signal may come before the program has set its handlers
                    self.assertIn(code, (status, 0) + ((-signal_number,) if moment is None else ()), err)
                    self.assertEqual(self.strays(), [])
                    new = self.assert_each_file_old_or_new()
                    if code == 0:
                        self.assertEqual(new, ["american", "french"])
                    if code in (0, -signal_number) or b"no file was being written" in err:
                        # done, or not begun: each file is whole all the same
                        continue
                    self.assertIn(b"stopped", err)
                    self.assertIn(signal_number.name.encode(), err)
                    self.assertNotIn(b"Finished.", out)
                    if b"Stopped on request" in err:
                        # the message names the file that stayed as it was
                        stopped = err.split(b"Stopped on request before ")[1].split(b".GXT")[0].decode()
                        self.assertNotIn(stopped, new)
        self.assertTrue(statuses & {130, 143, 129}, "no signal arrived during a run")

    def test_a_mapped_file_cut_short_removes_the_file_being_written(self):
        # SIGBUS is what the system sends when a mapped file is cut short under the run.
        statuses = set()
        for moment, delay in ((b"Saving american", 0.0), (b"Saving american", 0.03), (b"Saving french", 0.02)):
            with self.subTest(moment=moment, delay=delay):
                shutil.rmtree(self.path("game"))
                shutil.copytree(os.path.join(self.fixture.folder, "game"), self.path("game"))
                code, out, err = self.signal_at(moment, delay, signal.SIGBUS)
                statuses.add(code)
                self.assertIn(code, (1, 0), err)
                if code == 1:
                    self.assertIn(b"cut short by another program", err)
                self.assertEqual(self.strays(), [])
                self.assert_each_file_old_or_new()
        self.assertIn(1, statuses, "no signal came during a save")

    def test_a_second_signal_stops_at_once(self):
        code, out, err = self.signal_at(b"Saving american", 0.0, signal.SIGINT, times=2)
        self.assertIn(code, (130, 0), err)
        self.assertEqual(self.strays(), [])
        self.assert_each_file_old_or_new()

    def test_sigkill_leaves_nothing_the_next_run_does_not_remove(self):
        kinds = set()
        for moment, delay in self.MOMENTS:
            with self.subTest(moment=moment, delay=delay):
                shutil.rmtree(self.path("game"))
                shutil.copytree(os.path.join(self.fixture.folder, "game"), self.path("game"))
                code, _, _ = self.signal_at(moment, delay, signal.SIGKILL)
                self.assertIn(code, (-signal.SIGKILL, 0))
                self.assert_each_file_old_or_new()
                left = [p for p in self.strays() if not p.endswith(".lock")]
                kinds.update(os.path.basename(p).split(".lfx-")[1].split("-")[0] for p in left)
                again = self.start()
                out, err = again.communicate(timeout=120)
                self.assertEqual(again.returncode, 0, err)
                for path in left:
                    self.assertIn(b"Removed " + os.path.relpath(path, self.dir).encode(), out)
                self.assertEqual(self.strays(), [])
                self.assertEqual(self.assert_each_file_old_or_new(check_backups=False), ["american", "french"])
        self.assertIn("new", kinds, "no run was killed while it wrote a file")


class LeftoverTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", Fixture.make().original)
        gone = subprocess.Popen(["true"])
        gone.wait()
        self.dead = gone.pid

    def test_leftovers_of_ended_runs_go_and_look_alikes_stay(self):
        dead, alive = self.dead, os.getpid()
        leftovers = ["game/text/american.gxt.lfx-new-%d-0123456789ab" % dead,
                     # a backup's copy that a run with helpers makes beside the game's file
                     "game/text/american.gxt.lfx-keep-%d-0123456789ab" % dead,
                     "game/text/FRENCH.GXT.lfx-copy-%d-aaaaaaaaaaaa" % dead,
                     "game/text/gta Lingofix Backup/american.gxt.lfx-keep-%d-0123456789ab" % dead,
                     "game/text/gta Lingofix Backup/american.gxt.lfx-copy-%d-ffffffffffff" % dead,
                     "game/text/gta Lingofix Backup/Original/american.gxt.lfx-copy-%d-0123456789ab" % dead]
        look_alikes = ["game/text/american.gxt.lfx-new-%d-0123456789a" % dead,       # 11 digits
                       "game/text/american.gxt.lfx-new-%d-0123456789AB" % dead,      # capitals
                       "game/text/american.gxt.lfx-new-%d-0123456789ab.bak" % dead,
                       "game/text/american.gxt.lfx-new-%d-0123456789abc" % dead,
                       "game/text/american.gxt.lfx-tmp-%d-0123456789ab" % dead,
                       "game/text/american.gxt.lfx-new--0123456789ab",
                       "game/text/american.gxt.lfx-new-0%d-0123456789ab" % dead,
                       "game/text/notes.txt.lfx-new-%d-0123456789ab" % dead,
                       "game/text/.gxt.lfx-new-%d-0123456789ab" % dead,
                       "game/text/american.gxt.lfx-new-%d-0123456789ab" % alive,  # its run still exists
                       "game/american.gxt.lfx-new-%d-0123456789ab" % dead,        # not in the text folder
                       "game/text/a/b/c/american.gxt.lfx-new-%d-0123456789ab" % dead]  # too deep
        for name in leftovers + look_alikes:
            self.write(name, b"left")
        os.symlink(self.path("game/text/american.gxt"), self.path("game/text/american.gxt.lfx-new-%d-00000000000a" % dead))
        look_alikes.append("game/text/american.gxt.lfx-new-%d-00000000000a" % dead)
        self.write("list.skr", b"950\r\nVC\r\nQUIET=1\r\namerican.MAIN.K00001=x\r\n")
        result = self.run_program([program("lingofix"), "-FILE=list.skr", "-PATH=game"])
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in leftovers:
            self.assertFalse(os.path.lexists(self.path(name)), name)
            self.assertIn(b"Removed " + name.encode() + b", left behind by an earlier run that did not finish.\n",
                          result.stdout)
        for name in look_alikes:
            self.assertTrue(os.path.lexists(self.path(name)), name)
        self.assertEqual(result.stdout.count(b"Removed "), len(leftovers))

    def test_a_dry_run_takes_no_lock_and_removes_nothing(self):
        name = "game/text/american.gxt.lfx-new-%d-0123456789ab" % self.dead
        self.write(name, b"left")
        self.write("list.skr", b"950\r\nVC\r\namerican.MAIN.K00001=x\r\n")
        result = self.run_program([program("lingofix"), "-FILE=list.skr", "-PATH=game", "--dry-run"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(self.path(name)))
        self.assertIn(b"Dry run: the files are patched in memory only; nothing is written, no backup is made.\n",
                      result.stdout)
        self.assertNotIn(b"backup of each file is created", result.stdout)


class MemoryTest(LargeRunTest):
    def test_running_out_of_memory_is_a_message(self):
        with open(program("lingofix"), "rb") as f:
            if b"__asan_init" in f.read():
                self.skipTest("AddressSanitizer reserves more address space than the limits leave")
        def limit_to(kilobytes):
            return lambda: resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))
        steps = set()
        for limit in (20000, 25000, 35000, 45000, 50000, 55000, 60000, 70000, 85000, 110000, 400000):
            with self.subTest(limit=limit):
                shutil.rmtree(self.path("game"))
                shutil.copytree(os.path.join(self.fixture.folder, "game"), self.path("game"))
                result = subprocess.run([program("lingofix"), "-FILE=" + self.list, "-PATH=game"], cwd=self.dir,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                                        preexec_fn=limit_to(limit))
                self.assertIn(result.returncode, (0, 1), result.stderr)
                self.assertEqual(self.strays(), [])
                self.assert_each_file_old_or_new()
                if result.returncode == 1:
                    said = result.stdout + result.stderr
                    self.assertIn(b"Not enough memory to ", said)
                    steps.add(said.split(b"Not enough memory to ")[1].split(b".")[0])
        # The allocations that failed without a word (the sort of the list, the tables) now name
        # their step.
        self.assertTrue(steps & {b"sort the list", b"load and patch american"}, steps)


if __name__ == "__main__":
    unittest.main()
