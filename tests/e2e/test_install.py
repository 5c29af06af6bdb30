"""`cmake --install` into a temporary prefix: the installed tree, and the installed program at
work on copies of the example game folders."""
import os
import re
import shutil
import subprocess
import sys
import unittest

from harness import BUILD, TempFolderTest, program

SOURCE = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = [("gta3", "gta3.skr"), ("vicecity", "vicecity.skr")]


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(lingofix VERSION ([0-9.]+)", f.read()).group(1)


def help_options():
    """Every option the console program's help names (-FILE=, --check, ...)."""
    text = subprocess.run([program("lingofix"), "--help"], capture_output=True, check=True).stdout.decode()
    return sorted(set(re.findall(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*=?)", text)))


class InstallTest(TempFolderTest):
    @classmethod
    def setUpClass(cls):
        import tempfile
        cls.prefix = tempfile.mkdtemp(prefix="lfx-install-")
        cls.installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, True)

    def installed_path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_the_installed_tree(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stderr)
        for name in ("lingofix", "gxt-dump", "gxt-make"):
            with self.subTest(program=name):
                self.assertTrue(os.access(self.installed_path("bin", name), os.X_OK))
        # One program runs every mode.
        self.assertFalse(os.path.exists(self.installed_path("bin", "lingofix-full")))
        self.write("mod.skr", b"950\r\nVC\r\namerican.MAIN.A=x\r\n")
        check = subprocess.run([self.installed_path("bin", "lingofix"), "--check", "mod.skr"], cwd=self.dir,
                               capture_output=True)
        self.assertEqual(check.returncode, 0, check.stderr)
        self.assertIn(b"1 file, 1 table, 1 key", check.stdout)
        for name in ("gxt-dump", "gxt-make"):
            link = self.installed_path("share", "bash-completion", "completions", name)
            self.assertEqual(os.readlink(link), "lingofix")

    def test_every_installed_file_is_in_the_manifest(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stderr)
        with open(os.path.join(BUILD, "install_manifest.txt")) as f:
            manifest = {os.path.relpath(line.strip(), self.prefix) for line in f if line.strip()}
        installed = set()
        for base, _, names in os.walk(self.prefix):
            installed.update(os.path.relpath(os.path.join(base, name), self.prefix) for name in names)
        self.assertEqual(installed - manifest, set())
        for relative in ("share/bash-completion/completions/gxt-dump", "share/lingofix/glyphs/vicecity-european.tsv",
                         "share/lingofix/glyphs/gta3-european.tsv", "share/man/man1/gxt-dump.1",
                         "share/man/man1/gxt-make.1", "share/doc/lingofix/skr-files.md"):
            with self.subTest(file=relative):
                self.assertIn(relative, manifest)

    def test_every_program_has_a_version_and_a_man_page(self):
        for name in ("lingofix", "gxt-dump", "gxt-make"):
            with self.subTest(program=name):
                result = self.run_program([self.installed_path("bin", name), "--version"])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(project_version().encode(), result.stdout)
                with open(self.installed_path("share", "man", "man1", name + ".1")) as f:
                    page = f.read()
                self.assertTrue(page.startswith(".TH " + name.upper().replace("-", "\\-") + " 1 "), page[:40])
                self.assertIn("gta Lingofix " + project_version(), page.split("\n")[0])
                for section in ("SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "SEE ALSO"):
                    self.assertIn(".SH " + section, page)
                # Every option of the usage is in the page.
                usage = subprocess.run([self.installed_path("bin", name), "--help"], capture_output=True).stdout.decode()
                for option in set(re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*=?)", usage)):
                    self.assertIn(option, page.replace("\\-", "-"))
                if shutil.which("groff"):
                    rendered = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z",
                                               self.installed_path("share", "man", "man1", name + ".1")],
                                              capture_output=True)
                    self.assertEqual(rendered.stderr, b"")

    def test_man_page_and_completion_cover_every_option(self):
        with open(self.installed_path("share", "man", "man1", "lingofix.1")) as f:
            page = f.read()
        self.assertTrue(page.startswith('.TH LINGOFIX 1 "'), page[:40])
        self.assertIn("gta Lingofix " + project_version(), page.split("\n")[0])
        for section in ("SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"):
            self.assertIn(".SH " + section, page)
        with open(self.installed_path("share", "bash-completion", "completions", "lingofix")) as f:
            completion = f.read()
        # The man source writes a dash as "\-".
        plain_page = page.replace("\\-", "-")
        for option in help_options():
            with self.subTest(option=option):
                self.assertIn(option, plain_page)
                self.assertIn(option, completion)
        if shutil.which("groff"):
            rendered = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", self.installed_path(
                "share", "man", "man1", "lingofix.1")], capture_output=True)
            self.assertEqual(rendered.stderr, b"")

    def test_completion_offers_the_options(self):
        script = ('source "$0"; COMP_WORDS=(lingofix --che); COMP_CWORD=1; _lingofix; echo "${COMPREPLY[@]}"; '
                  'COMP_WORDS=(lingofix --restore --or); COMP_CWORD=2; _lingofix; echo "${COMPREPLY[@]}"; '
                  'complete -p gxt-dump')
        result = subprocess.run(["bash", "-c", script, self.installed_path("share", "bash-completion", "completions",
                                                                           "lingofix")], capture_output=True)
        self.assertEqual(result.stdout.split(b"\n")[:3], [b"--check", b"--original", b"complete -F _lingofix_tools gxt-dump"],
                         result.stderr)

    def test_the_installed_program_patches_the_example_folders(self):
        for folder, list_name in EXAMPLES:
            with self.subTest(folder=folder):
                for copy, lingofix in (("installed", self.installed_path("bin", "lingofix")), ("built", program("lingofix"))):
                    shutil.copytree(os.path.join(SOURCE, "examples", folder), self.path(copy, folder))
                    result = self.run_program([lingofix, "-FILE=" + os.path.join(SOURCE, "examples", list_name),
                                               "-PATH=" + self.path(copy, folder), "-QUIET=1"])
                    self.assertEqual(result.returncode, 0, result.stderr)
                installed = self.read(os.path.join("installed", folder, "text", "american.gxt"))
                self.assertEqual(installed, self.read(os.path.join("built", folder, "text", "american.gxt")))
                with open(os.path.join(SOURCE, "examples", folder, "text", "american.gxt"), "rb") as f:
                    original = f.read()
                self.assertNotEqual(installed, original)
                self.assertEqual(self.read(os.path.join("installed", folder, "text", "gta Lingofix Backup", "american.gxt")),
                                 original)

    def test_the_installed_program_builds_patchers_from_its_share_folder(self):
        base = self.installed_path("share", "lingofix", "lingofix.exe")
        if not os.path.exists(base):
            self.skipTest("the Windows program was not built, so it is not installed")
        result = self.run_program([self.installed_path("bin", "lingofix"), "--build-standalone",
                                   os.path.join(SOURCE, "examples", "vicecity.skr"), "--output=" + self.path("patch.exe")])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(base, "rb") as f:
            self.assertTrue(self.read("patch.exe").startswith(f.read()))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
