"""The release files of scripts/release.sh as a user gets them: the Debian package unpacked with
dpkg-deb -x and the Linux tarball unpacked with tar, each patching a copy of an example game
folder and building a standalone patcher from its own tree; the sums, and what the portable
programs need of the C library."""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tarfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from harness import SOURCE_DIR, TempFolderTest, project_version  # noqa: E402

DIST = os.environ.get("LFX_DIST", os.path.join(SOURCE_DIR, "dist"))
VERSION = project_version()
DEB = os.path.join(DIST, "lingofix_%s_amd64.deb" % VERSION)
TARBALL = os.path.join(DIST, "lingofix-%s-linux-x86_64.tar.gz" % VERSION)
WINDOWS_PLAIN_SIZE = 163840
GLIBC_BASELINE = (2, 17)


def unpacked(kind, folder):
    """The tree of the release file, unpacked into folder; returns the folder of bin/ and share/."""
    if kind == "deb":
        subprocess.run(["dpkg-deb", "-x", DEB, folder], check=True)
        return os.path.join(folder, "usr")
    with tarfile.open(TARBALL) as archive:
        archive.extractall(folder)
    return os.path.join(folder, "lingofix-" + VERSION)


class ReleaseFilesTest(TempFolderTest):
    def test_the_sums_name_every_file(self):
        with open(os.path.join(DIST, "SHA256SUMS")) as f:
            sums = dict(reversed(line.split()) for line in f if line.strip())
        self.assertEqual(sorted(sums), sorted([os.path.basename(DEB), os.path.basename(TARBALL),
                                               "lingofix-%s-windows.zip" % VERSION]))
        for name, digest in sums.items():
            with open(os.path.join(DIST, name), "rb") as f:
                self.assertEqual(hashlib.sha256(f.read()).hexdigest(), digest, name)

    def test_the_package_holds_what_debian_policy_asks(self):
        usr = unpacked("deb", self.path("deb"))
        expected = ["bin/lingofix", "bin/gxt-dump", "bin/gxt-make", "share/lingofix/lingofix.exe",
                    "share/lingofix/glyphs/vicecity-european.tsv", "share/lingofix/glyphs/gta3-european.tsv",
                    "share/doc/lingofix/copyright", "share/doc/lingofix/changelog.gz",
                    "share/bash-completion/completions/lingofix"]
        expected += ["share/man/man1/%s.1.gz" % page for page in ("lingofix", "gxt-dump", "gxt-make")]
        for relative in expected:
            with self.subTest(file=relative):
                self.assertTrue(os.path.isfile(os.path.join(usr, relative)))
        for tool in ("gxt-dump", "gxt-make"):
            self.assertEqual(os.readlink(os.path.join(usr, "share/bash-completion/completions", tool)), "lingofix")
        with open(os.path.join(usr, "share/lingofix/lingofix.exe"), "rb") as f:
            exe = f.read()
        self.assertEqual(len(exe), WINDOWS_PLAIN_SIZE)
        # No link time in the PE header, so that two builds of one tree are the same bytes.
        header = struct.unpack_from("<I", exe, 0x3C)[0]
        self.assertEqual(exe[header:header + 4], b"PE\0\0")
        self.assertEqual(struct.unpack_from("<I", exe, header + 8)[0], 0)
        control = subprocess.run(["dpkg-deb", "-f", DEB, "Version", "Architecture", "Depends"], capture_output=True,
                                 check=True).stdout.decode()
        self.assertIn("Version: " + VERSION, control)
        self.assertIn("Architecture: amd64", control)
        # Computed from the programs' libraries, not written by hand.
        self.assertRegex(control, r"Depends: .*libc6 \(>= [0-9.]+\)")

    def test_each_unpacked_tree_answers_patches_and_builds_patchers(self):
        patched = {}
        for kind in ("deb", "tar"):
            with self.subTest(kind=kind):
                tree = unpacked(kind, self.path(kind))
                for name in ("lingofix", "gxt-dump", "gxt-make"):
                    result = self.run_program([os.path.join(tree, "bin", name), "--version"])
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(result.stdout.decode().startswith(name), result.stdout)
                    self.assertIn(VERSION, result.stdout.decode())
                lingofix = os.path.join(tree, "bin", "lingofix")
                game = self.path(kind + "-game")
                subprocess.run(["cp", "-r", os.path.join(SOURCE_DIR, "examples", "vicecity"), game], check=True)
                result = self.run_program([lingofix, "-FILE=" + os.path.join(SOURCE_DIR, "examples", "vicecity.skr"),
                                           "-PATH=" + game, "-QUIET=1"])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                with open(os.path.join(game, "text", "american.gxt"), "rb") as f:
                    patched[kind] = f.read()
                with open(os.path.join(SOURCE_DIR, "examples", "vicecity", "text", "american.gxt"), "rb") as f:
                    self.assertNotEqual(patched[kind], f.read())
                # The Windows program of the tree is the patcher's base, found without --base=.
                output = self.path(kind + "-patch.exe")
                result = self.run_program([lingofix, "--build-standalone",
                                           os.path.join(SOURCE_DIR, "examples", "vicecity.skr"), "--output=" + output])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                with open(os.path.join(tree, "share", "lingofix", "lingofix.exe"), "rb") as f:
                    base = f.read()
                with open(output, "rb") as f:
                    patcher = f.read()
                self.assertEqual(patcher[:WINDOWS_PLAIN_SIZE], base)
                self.assertIn(b"american.MAIN.", patcher[WINDOWS_PLAIN_SIZE:])
        self.assertEqual(patched["deb"], patched["tar"])

    def test_the_portable_programs_need_no_newer_glibc(self):
        tree = unpacked("tar", self.path("tar"))
        for name in ("lingofix", "gxt-dump", "gxt-make"):
            with self.subTest(program=name):
                symbols = subprocess.run(["objdump", "-T", os.path.join(tree, "bin", name)], capture_output=True,
                                         check=True).stdout.decode()
                versions = re.findall(r"\b(GLIBC|GLIBCXX|CXXABI|GCC)_([0-9.]+)", symbols)
                self.assertTrue(versions)
                self.assertEqual([v for v in versions if v[0] != "GLIBC"], [], "the C++ runtime is linked in")
                newest = max(tuple(int(part) for part in number.split(".")) for _, number in versions)
                self.assertLessEqual(newest, GLIBC_BASELINE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
