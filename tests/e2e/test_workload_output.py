"""The patched files of generated workloads stay byte for byte what the program wrote when
these hashes were taken: faster code must write the same files."""
import hashlib
import os
import subprocess
import sys
import unittest

from harness import TempFolderTest, program

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "make_workload.py")
# workload, seed, generator options: SHA-256 and length of text/american.gxt after a quiet
# run of its list
EXPECTED = {
    ("w1-vc", 1, ()): ("a0191abe8b52acb7bb6c5cfb2f229deef65cd8fd92cf7045f050014cf3f0fa6c", 3324576),
    ("w1-vc", 2, ()): ("51fbf35ccb0a0ef2ce03b16a7bf30ac4638a1258a8f527bc55c97b316f996531", 3337820),
    ("w1-g3", 1, ()): ("e51311ae3e58e4dd814371c05aa40c5043a37e7e9f245ed329b382c68ddbfa2c", 1483040),
    ("w1-g3", 2, ()): ("f712214f3b645e8509edeb16f96097e2ada42d9338249804da6c49c8306b871f", 1494180),
    # Long enough a list and large enough a file for the work on the side: the file read
    # while the list sorts, the sort on two threads, the writer thread. The hash is the one
    # the program wrote before any of it ran alongside.
    ("w2short-vc", 3, ("--tables", "16")): ("5c4667a1b0a02dc05092fc780b2495e00896386883cc07bda40f48db311f70f0",
                                             19003174),
}


class WorkloadOutputTest(TempFolderTest):
    def test_patched_files_are_byte_identical(self):
        for (name, seed, options), (digest, length) in EXPECTED.items():
            with self.subTest(workload=name, seed=seed):
                folder = self.path(f"{name}-{seed}")
                subprocess.run([sys.executable, GENERATOR, name, folder, "--seed", str(seed), *options], check=True)
                result = self.run_program([program("lingofix"), "-FILE=" + os.path.join(folder, "list.skr"),
                                           "-PATH=" + folder, "-QUIET=1"])
                self.assertEqual(result.returncode, 0, result.stderr)
                data = self.read(os.path.join(folder, "text", "american.gxt"))
                self.assertEqual((hashlib.sha256(data).hexdigest(), len(data)), (digest, length))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
