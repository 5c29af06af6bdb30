"""Shared helpers for the end-to-end tests: where the built programs are, and temp folders."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("LFX_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build", "native"))
# The console program's plain size: a Linux patcher's list begins there.
PLAIN_EXE_SIZE = int(os.environ.get("LFX_PLAIN_EXE_SIZE", "1048576"))
WINDOWS_PLAIN_EXE_SIZE = 163840
SOURCE_DIR = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
# The maker's homepage the build was configured with (the cache variable LFX_HOMEPAGE).
HOMEPAGE = os.environ.get("LFX_HOMEPAGE", "https://lingofix.example")


def project_version() -> str:
    """The version in the project's CMakeLists.txt, which the programs report."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(lingofix VERSION ([0-9.]+)", f.read()).group(1)


def program(name: str) -> str:
    return os.path.join(BUILD, name)


def linux_patcher(list_text: bytes, base: str = "") -> bytes:
    """A Linux standalone patcher's bytes, as the builder lays them out: the console program,
    zero bytes up to its plain size, then the list."""
    with open(base or program("lingofix"), "rb") as f:
        exe = f.read()
    return exe + b"\0" * (PLAIN_EXE_SIZE - len(exe)) + list_text


def skr(*lines) -> bytes:
    """A list file's bytes: each line ended with CR LF."""
    return b"".join(line + b"\r\n" for line in lines)


class TempFolderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lfx-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *parts) -> str:
        return os.path.join(self.dir, *parts)

    def write(self, relative: str, data: bytes) -> str:
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        return full

    def read(self, relative: str) -> bytes:
        with open(self.path(relative), "rb") as f:
            return f.read()

    def run_program(self, args, cwd=None, stdin=subprocess.DEVNULL):
        return subprocess.run(args, cwd=cwd or self.dir, stdin=stdin, capture_output=True, timeout=60)


def snapshot(folder: str) -> dict:
    """Every file below folder, by relative path, with its bytes."""
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(base, name)
            with open(full, "rb") as f:
                files[os.path.relpath(full, folder)] = f.read()
    return files
