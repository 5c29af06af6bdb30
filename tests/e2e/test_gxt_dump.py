import sys
import unittest

from gxt_files import multi_file, single_file
from harness import TempFolderTest, program


class GxtDumpTest(TempFolderTest):
    def dump(self, data: bytes):
        path = self.write("file.gxt", data)
        return self.run_program([program("gxt-dump"), path])

    def test_single_table_layout(self):
        result = self.dump(single_file([(b"ABC", "Hi"), (b"Z", "back\\slash")]))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"MAIN\tABC\tHi\nMAIN\tZ\tback\\u005Cslash\n")

    def test_multi_table_layout_with_escapes(self):
        data = multi_file([(b"MAIN", [(b"K1", "caf\u00e9~\u0100")]), (b"MISSION", [(b"M1", "tab\there")])])
        result = self.dump(data)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"MAIN\tK1\tcaf\\u00E9~\\u0100\nMISSION\tM1\ttab\\u0009here\n")

    def test_invalid_file_exits_1_with_the_reason(self):
        result = self.dump(b"NOPE1234")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"Invalid GXT file!", result.stderr)
        self.assertIn(b"Header not found!", result.stderr)

    def test_missing_file_exits_1(self):
        result = self.run_program([program("gxt-dump"), self.path("absent.gxt")])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"could not read", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
