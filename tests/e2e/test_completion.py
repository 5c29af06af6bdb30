"""The installed bash completion, typed at a real interactive bash on a terminal: sourced alone,
and loaded on demand by Debian's bash-completion package from ~/.local, as a user installs it."""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from harness import BUILD

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
class Terminal:
    """An interactive bash on a terminal of its own, whose lines are typed key by key."""

    def __init__(self, home, rc, cwd):
        env = {"HOME": home, "PATH": os.path.join(home, ".local", "bin") + ":/usr/bin:/bin", "TERM": "dumb",
               "LANG": "C", "INPUTRC": "/dev/null"}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve("/bin/bash", ["bash", "--noprofile", "--rcfile", rc, "-i"], env)
        self.out = b""
        self.count = 0

    def close(self):
        os.write(self.fd, b"exit\r")
        os.close(self.fd)
        os.waitpid(self.pid, 0)

    def completed(self, keys):
        """The line after `keys` (Tab included): back to the line's start, then an echo of the
        line with a mark that the typed text does not hold (the shell works it out)."""
        self.count += 1
        mark = b"%dMARK " % (6 * 7 * 1000 + self.count)
        os.write(self.fd, keys.encode() + b"\x01echo $((6*7*1000+%d))MARK \r" % self.count)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for line in self.out.replace(b"\r", b"").split(b"\n")[:-1]:
                if line.startswith(mark):
                    return line[len(mark):].decode()
            ready, _, _ = select.select([self.fd], [], [], 1)
            if ready:
                self.out += os.read(self.fd, 4096)
        raise AssertionError("no completed line for %r in %r" % (keys, self.out))


@unittest.skipUnless(shutil.which("bash"), "bash is not installed")
class CompletionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="lfx-completion-")
        installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", os.path.join(cls.home, ".local")],
                                   capture_output=True)
        assert installed.returncode == 0, installed.stderr
        cls.work = os.path.join(cls.home, "work")
        # A game folder with backups of two files, a list, and files that are neither.
        backup = os.path.join(cls.work, "gamedir", "text", "gta Lingofix Backup")
        os.makedirs(backup)
        for name in ("American.gxt", "french.gxt"):
            open(os.path.join(backup, name), "wb").close()
        for name in ("mod.skr", "mo.txt"):
            open(os.path.join(cls.work, name), "wb").close()
        completions = os.path.join(cls.home, ".local", "share", "bash-completion", "completions")
        cls.setups = {"alone": "source '%s'\n" % os.path.join(completions, "lingofix")}
        if os.path.exists(BASH_COMPLETION):
            cls.setups["bash-completion"] = "source '%s'\n" % BASH_COMPLETION
        for name, line in cls.setups.items():
            with open(os.path.join(cls.home, name + ".rc"), "w") as f:
                f.write("PS1='$ '\n" + line)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home, True)

    def test_completes_values_names_and_options(self):
        cases = [
            ("lingofix -PATH=\t", "lingofix -PATH=gamedir/"),
            ("lingofix -PATH=ga\t", "lingofix -PATH=gamedir/"),
            ("lingofix -path=gamedir/t\t", "lingofix -path=gamedir/text/"),
            ("lingofix -FILE=mo\t", "lingofix -FILE=mod.skr"),
            ("lingofix -FI\t", "lingofix -FILE="),
            ("lingofix --che\t", "lingofix --check"),
            ("lingofix --check m\t", "lingofix --check mod.skr"),
            ("lingofix --restore --or\t", "lingofix --restore --original"),
            ("lingofix --restore -PATH=gamedir a\t", "lingofix --restore -PATH=gamedir american"),
            ("lingofix --restore -PATH=gamedir f\t", "lingofix --restore -PATH=gamedir french"),
            ("lingofix --restore -PATH=gamedir g\t", "lingofix --restore -PATH=gamedir g"),
            ("lingofix --build-standalone mod.skr --out\t", "lingofix --build-standalone mod.skr --output="),
            ("gxt-dump --ver\t", "gxt-dump --version"),
            ("gxt-make --g\t", "gxt-make --g"),
            ("gxt-make --g3\t", "gxt-make --g3"),
        ]
        if "bash-completion" not in self.setups:
            print("test_completion: Debian's bash-completion is not installed; only the file alone is tried",
                  file=sys.stderr)
        for setup in self.setups:
            terminal = Terminal(self.home, os.path.join(self.home, setup + ".rc"), self.work)
            self.addCleanup(terminal.close)
            for keys, line in cases:
                with self.subTest(setup=setup, keys=keys):
                    self.assertEqual(terminal.completed(keys).rstrip(" "), line)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
