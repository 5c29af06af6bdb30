"""Runs the Windows program under Wine on an X server and drives it with lfx-driver.exe."""
import os
import shutil
import struct
import subprocess
import tempfile
import time

from gxt_files import multi_file
from harness import TempFolderTest, project_version

SOURCE = os.environ.get("LFX_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
WIN32_BUILD = os.environ.get("LFX_WIN32_BUILD", os.path.join(SOURCE, "build", "win32"))
PROGRAM = os.path.join(WIN32_BUILD, "lingofix.exe")
DRIVER = os.path.join(WIN32_BUILD, "lfx-driver.exe")
VERSION = project_version()
MAIN_TITLE = "gta Lingofix " + VERSION + " .:. *"
OPTIONS_TITLE = "LFX Standalone Options"
# The game file most window tests patch.
VC_FILE = multi_file([(b"MAIN", [(b"A", "alpha"), (b"B", "beta")])])


def wine_path(path: str) -> str:
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def controls(listing: str):
    """Rows of the driver's control listing as tuples (id, class, left, top, width, height,
    visible, enabled, tabstop, text)."""
    rows = []
    for line in listing.strip().split("\n"):
        fields = line.split("\t")
        if fields[0] == "client":
            continue
        rows.append((int(fields[0]), fields[1], *map(int, fields[2:9]), "\t".join(fields[9:])))
    return rows


def client_size(listing: str):
    """The window's client width and height from the driver's control listing."""
    line = [line for line in listing.strip().split("\n") if line.startswith("client\t")][0]
    return tuple(int(field) for field in line.split("\t")[1:3])


class Wine:
    """One prefix and one X display for a test module; `dpi` sets the prefix's screen
    resolution (its own prefix, so that the others stay at 96 DPI)."""

    def __init__(self, dpi=96, message_font=None):
        self.env = dict(os.environ)
        self.env["WINEDEBUG"] = "-all"
        name = "wine-prefix" if dpi == 96 else f"wine-prefix-{dpi}"
        if message_font:
            name += "-message-font-%d" % message_font[1]
        self.env["WINEPREFIX"] = os.path.join(WIN32_BUILD, name)
        self.xvfb = None
        if not self.env.get("DISPLAY"):
            self.start_xvfb()
        if not os.path.exists(os.path.join(self.env["WINEPREFIX"], "system.reg")):
            quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            subprocess.run(["wineboot", "-i"], env=self.env, check=True, timeout=300, **quiet)
            # Without a window manager every closed window costs two seconds unless unmanaged.
            subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N",
                            "/f"], env=self.env, check=True, timeout=120, **quiet)
            if dpi != 96:
                for key in ("HKCU\\Control Panel\\Desktop",
                            "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"):
                    subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                                    "/f"], env=self.env, check=True, timeout=120, **quiet)
            if message_font:
                self.set_message_font(*message_font)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        self.register_fonts()

    def set_message_font(self, face, pixels):
        """The user's message font (the boxes' and the one programs take for their windows):
        `face`, `pixels` high at 96 DPI."""
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        logfont = struct.pack("<5i8B", -pixels, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0)
        logfont += face.encode("utf-16-le").ljust(64, b"\0")
        subprocess.run(["wine", "reg", "add", "HKCU\\Control Panel\\Desktop\\WindowMetrics", "/v", "MessageFont",
                        "/t", "REG_BINARY", "/d", logfont.hex(), "/f"], env=self.env, check=True, timeout=120, **quiet)

    def register_fonts(self):
        """Wine's own Tahoma and Marlett (fonts-wine) in the prefix's font folder, where Wine
        finds them: the windows are designed for Tahoma, and the title bar draws its buttons
        in Marlett (without it the close box is an "r")."""
        fonts = os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for name in ("tahoma.ttf", "tahomabd.ttf", "marlett.ttf"):
            source = os.path.join("/usr/share/wine/fonts", name)
            target = os.path.join(fonts, name)
            if os.path.exists(source) and not os.path.exists(target):
                shutil.copyfile(source, target)

    def replace_font(self, replacement):
        """Makes Wine give `replacement` for Tahoma, as on a prefix without it, or Tahoma itself
        again with None."""
        key = "HKCU\\Software\\Wine\\Fonts\\Replacements"
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run(["wineserver", "-k"], env=self.env, **quiet)
        fonts = os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "Fonts")
        # Out of the folder: Wine reads every file there as a font, whatever its name.
        aside = os.path.join(self.env["WINEPREFIX"], "fonts-aside")
        os.makedirs(aside, exist_ok=True)
        for name in ("tahoma.ttf", "tahomabd.ttf"):
            present, hidden = os.path.join(fonts, name), os.path.join(aside, name)
            if replacement and os.path.exists(present):
                os.replace(present, hidden)
            elif not replacement and os.path.exists(hidden):
                os.replace(hidden, present)
        if replacement:
            subprocess.run(["wine", "reg", "add", key, "/v", "Tahoma", "/d", replacement, "/f"], env=self.env,
                           timeout=120, **quiet)
        else:
            subprocess.run(["wine", "reg", "delete", key, "/v", "Tahoma", "/f"], env=self.env, timeout=120, **quiet)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def start_xvfb(self):
        for number in range(90, 140):
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self.xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.env["DISPLAY"] = f":{number}"
            time.sleep(1)
            if self.xvfb.poll() is None:
                return
        raise RuntimeError("could not start Xvfb")

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def start(self, exe, *args, cwd):
        return subprocess.Popen(["wine", exe, *args], cwd=cwd, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def drive(self, *args, check=True, timeout=60):
        # Output through a file: Wine's helper processes inherit a pipe and would hold it open.
        with tempfile.TemporaryFile() as out_file:
            result = subprocess.run(["wine", DRIVER, *args], env=self.env, stdout=out_file,
                                    stderr=subprocess.DEVNULL, timeout=timeout)
            out_file.seek(0)
            out = out_file.read().decode("utf-8", "replace").replace("\r\n", "\n")
        if check and result.returncode != 0:
            raise AssertionError(f"driver {args} failed: {out}")
        return result.returncode, out

    def box(self, seconds="10"):
        """(caption, text, owner title) of the message box on screen; text with real CRs."""
        _, out = self.drive("box", seconds)
        caption, text, owner = (out.split("\n") + ["", "", ""])[:3]
        return unescape(caption), unescape(text), unescape(owner)


def unescape(text: str) -> str:
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class WineTest(TempFolderTest):
    wine = None
    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine(cls.dpi)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        super().setUp()
        self.processes = []
        self.addCleanup(self.stop_processes)

    def stop_processes(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        subprocess.run(["wineserver", "-k"], env=self.wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def make_game(self, gxt=VC_FILE):
        """A vice city game folder, game/, with text/american.gxt."""
        self.write("game/gta-vc.exe", b"exe")
        self.write("game/text/american.gxt", gxt)

    def start_plain(self):
        """The plain program, its main window on screen; its process."""
        process = self.launch(PROGRAM)
        self.drive("wait", MAIN_TITLE)
        return process

    def launch(self, exe=PROGRAM, *args, cwd=None):
        process = self.wine.start(exe, *args, cwd=cwd or self.dir)
        self.processes.append(process)
        return process

    def drive(self, *args, **kwargs):
        return self.wine.drive(*args, **kwargs)[1]

    def finished(self, process, timeout=30):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")
