"""The patched files of generated workloads stay byte for byte what the program wrote when
these hashes were taken: faster code must write the same files."""
import hashlib
import os
import subprocess
import sys
import unittest

from harness import TempFolderTest, program

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "make_workload.py")
# workload, seed: SHA-256 and length of text/american.gxt after a quiet run of its list
EXPECTED = {
    ("w1-vc", 1): ("090aba3ebc687fbf7c8644b9a40f00f72895d4f3f0b4b5d82371793f16e0a1e1", 3324576),
    ("w1-vc", 2): ("7cfd2b58acda3745f9404328645f59ce8e84ab2588dc7b4b5d19eb698c10c08c", 3337820),
    ("w1-g3", 1): ("58b1c87852dc4ae3b4e9f12468c71f34d1ebd806021ff917943479e5dc675bee", 1483040),
    ("w1-g3", 2): ("347ce9d64175ee2ebc8d01b7c24ec1ca23ca03913f2de75c42af3a60c4aae29b", 1494180),
}


class WorkloadOutputTest(TempFolderTest):
    def test_patched_files_are_byte_identical(self):
        for (name, seed), (digest, length) in EXPECTED.items():
            with self.subTest(workload=name, seed=seed):
                folder = self.path(f"{name}-{seed}")
                subprocess.run([sys.executable, GENERATOR, name, folder, "--seed", str(seed)], check=True)
                result = self.run_program([program("lingofix"), "-FILE=" + os.path.join(folder, "list.skr"),
                                           "-PATH=" + folder, "-QUIET=1"])
                self.assertEqual(result.returncode, 0, result.stderr)
                data = self.read(os.path.join(folder, "text", "american.gxt"))
                self.assertEqual((hashlib.sha256(data).hexdigest(), len(data)), (digest, length))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
