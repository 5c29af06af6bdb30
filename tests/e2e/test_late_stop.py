"""A stop request that comes after the run's last point to stop at finds the work done: the
program says so and ends with 0, with -QUIET=1 as without it."""
import os
import signal
import subprocess
import sys
import unittest

from gxt_files import multi_file
from harness import TempFolderTest, program, skr

VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha")])])


class LateStopTest(TempFolderTest):
    def test_a_signal_at_the_last_save_of_nothing_new_finds_the_run_complete(self):
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", VC_FILE)
        # The file holds the list's text already: the save writes nothing and has no point to stop at.
        self.write("list.skr", skr(b"950", b"VC", b"american.MAIN.A=alpha"))
        env = dict(os.environ, LFX_TEST_STOP_AT_SAVE="1")
        for extra in ([], ["-QUIET=1"]):
            with self.subTest(extra=extra):
                run = subprocess.Popen([program("lingofix"), "-FILE=list.skr", "-PATH=game", *extra], cwd=self.dir,
                                       env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    _, status = os.waitpid(run.pid, os.WUNTRACED)
                    self.assertTrue(os.WIFSTOPPED(status), status)
                    os.kill(run.pid, signal.SIGINT)
                    os.kill(run.pid, signal.SIGCONT)
                    out, err = run.communicate(timeout=60)
                finally:
                    run.kill()
                self.assertEqual(run.returncode, 0, out + err)
                # the file is not written, and the closing message says so, not that it was updated
                self.assertIn(b"these texts already", out)
                self.assertNotIn(b"updated", out)
                self.assertIn(b"lingofix: SIGINT came when the work was done; it is complete.\n", err)
                self.assertEqual(self.read("game/text/american.gxt"), VC_FILE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
