"""The console program keeps the games' limits and the player's originals, on real folders."""
import os
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, snapshot


def vc_file(table_names):
    return multi_file([(b"MAIN", [(b"A", "alpha")])] + [(name, [(b"K", "v")]) for name in table_names])


def directory_names(data: bytes):
    length = int.from_bytes(data[4:8], "little", signed=True)
    return [data[row:row + 8].split(b"\0")[0] for row in range(8, 8 + length, 12)]


class GameLimitsTest(TempFolderTest):
    def setUp(self):
        super().setUp()
        self.write("game/gta-vc.exe", b"exe")

    def run_list(self, lines, *args):
        self.write("list.skr", b"".join(line + b"\r\n" for line in [b"950", b"VC", b"QUIET=1"] + lines))
        return self.run_program([program("lingofix"), "-FILE=list.skr", *args])

    def test_a_91st_table_is_refused_and_later_files_stay(self):
        american = vc_file([b"T%d" % i for i in range(1, 90)])
        french = vc_file([])
        self.write("game/text/american.gxt", american)
        self.write("game/text/french.gxt", french)
        result = self.run_list([b"american.NEW.K=x", b"french.MAIN.A=later"], "-PATH=game")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"american.GXT would hold 91 tables; gta vice city reads at most 90", result.stderr)
        self.assertEqual(self.read("game/text/american.gxt"), american)
        self.assertEqual(self.read("game/text/french.gxt"), french)
        # A refused run takes no backup: the folder is not even made.
        self.assertEqual(sorted(os.listdir(self.path("game/text"))), ["american.gxt", "french.gxt"])

    def test_new_tables_go_where_the_game_finds_them(self):
        self.write("game/text/american.gxt", vc_file([b"PIZZA", b"TAXI"]))
        result = self.run_list([b"american.PIZZA2.K=new", b"american.TAX.K=new"], "-PATH=game")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(directory_names(self.read("game/text/american.gxt")),
                         [b"MAIN", b"PIZZA2", b"PIZZA", b"TAXI", b"TAX"])

    def test_refusals_before_anything_is_written(self):
        cases = [
            ("a table beginning with MAIN", vc_file([]), [b"american.MAINX.K=x"],
             b"gta vice city never finds a table whose name begins with MAIN."),
            ("a file without MAIN", multi_file([(b"T1", [(b"K", "v")])]), [b"american.T1.K=x"],
             b"The table directory holds no MAIN table!"),
        ]
        for name, data, lines, message in cases:
            with self.subTest(name):
                self.write("game/text/american.gxt", data)
                result = self.run_list(lines, "-PATH=game")
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stdout + result.stderr)
                self.assertEqual(self.read("game/text/american.gxt"), data)

    def test_one_file_in_two_cases_keeps_the_backup_of_its_original(self):
        original = vc_file([b"T1"])
        self.write("game/text/american.gxt", original)
        result = self.run_list([b"american.MAIN.A=lower", b"AMERICAN.T1.K=upper"], "-PATH=game")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The list sorts AMERICAN first: its backup, under that name, is the only one, and
        # the first backup is kept as the original too.
        self.assertEqual(sorted(os.listdir(self.path("game/text/gta Lingofix Backup"))), ["AMERICAN.gxt", "AMERICAN.gxt.run", "Original"])
        self.assertEqual(os.listdir(self.path("game/text/gta Lingofix Backup/Original")), ["AMERICAN.gxt"])
        self.assertEqual(self.read("game/text/gta Lingofix Backup/AMERICAN.gxt"), original)
        self.assertEqual(self.read("game/text/gta Lingofix Backup/Original/AMERICAN.gxt"), original)
        dump = self.run_program([program("gxt-dump"), self.path("game/text/american.gxt")]).stdout
        self.assertEqual(dump, b"MAIN\tA\tlower\nT1\tK\tupper\n")

    def test_the_game_folder_is_exact_below_it_any_case(self):
        self.write("game/TEXT/AMERICAN.GXT", vc_file([]))
        before = snapshot(self.dir)
        result = self.run_list([b"american.MAIN.A=x"], "-PATH=GAME")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"[Error] The game folder 'GAME' does not exist. Patch aborted!\n")
        self.assertEqual(snapshot(self.dir), {**before, "list.skr": self.read("list.skr")})
        result = self.run_list([b"american.MAIN.A=x"], "-PATH=game")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_control_characters_from_a_list_are_shown_not_sent(self):
        self.write("game/text/american.gxt", vc_file([]))
        result = self.run_list([b"american.T\x1b[2J.K=x"], "-PATH=game")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\x1b", result.stderr + result.stdout)
        self.assertIn(b"Patching table T\\x1B[2J\n", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
