"""The build as packagers configure it: with BUILD_TESTING off, the programs configure where
neither GoogleTest nor Python can be found, and the test targets are left out."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import SOURCE_DIR

# CMake then finds neither package, as on a machine without them.
WITHOUT_TEST_TOOLS = ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
                      "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"]


class BuildOptionsTest(unittest.TestCase):
    def configure(self, *options):
        build = tempfile.mkdtemp(prefix="lfx-configure-")
        self.addCleanup(shutil.rmtree, build, True)
        result = subprocess.run(["cmake", "-S", SOURCE_DIR, "-B", build, "-DCMAKE_BUILD_TYPE=Release", *options],
                                capture_output=True, timeout=120)
        return build, result

    def test_the_programs_configure_without_the_test_tools(self):
        build, result = self.configure("-DBUILD_TESTING=OFF", *WITHOUT_TEST_TOOLS)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        targets = subprocess.run(["cmake", "--build", build, "--target", "help"], capture_output=True,
                                 check=True).stdout.decode()
        for program in ("lingofix", "gxt-dump", "gxt-make"):
            self.assertIn("... " + program + "\n", targets)
        for test_target in ("unit_tests", "bench-phases", "lingofix_scripted"):
            self.assertNotIn("... " + test_target + "\n", targets)

    def test_the_tests_still_need_them(self):
        _, result = self.configure("-DBUILD_TESTING=ON", *WITHOUT_TEST_TOOLS)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"GTest", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
