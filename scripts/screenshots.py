"""Takes the README's screenshots of the Windows program under Wine and Xvfb:
docs/screenshots/main-window.png, options-dialog.png and progress-face.png, and
main-window-144dpi.png at 144 DPI."""
import os
import subprocess
import sys
import shutil

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from gxt_files import multi_file  # noqa: E402
from wine_harness import MAIN_TITLE, PROGRAM, SOURCE, Wine  # noqa: E402

OUT = os.path.join(SOURCE, "docs", "screenshots")


def shoot(wine, name):
    xwd = subprocess.run(["xwd", "-root", "-display", wine.env["DISPLAY"]], capture_output=True, check=True)
    subprocess.run(["convert", "xwd:-", "-trim", "+repage", os.path.join(OUT, name)], input=xwd.stdout, check=True)


def open_list(wine, work):
    """Starts the Windows program and chooses the vice city example list; its process."""
    program = wine.start(PROGRAM, cwd=work)
    wine.drive("wait", MAIN_TITLE)
    wine.drive("click", MAIN_TITLE, "201")
    wine.drive("open-file", GAMES + "\\vicecity.skr")
    wine.drive("wait", MAIN_TITLE)
    subprocess.run(["sleep", "1"])
    return program


# The pictures show a path as a player's would read, not Wine's Z: drive.
GAMES = "C:\\Games"


def make_work(wine):
    """C:\\Games in the prefix, with the example list and a vice city folder; its path."""
    work = os.path.join(wine.env["WINEPREFIX"], "drive_c", "Games")
    shutil.rmtree(work, ignore_errors=True)
    fill_work(work)
    return work


def fill_work(work):
    os.makedirs(os.path.join(work, "game", "text"))
    with open(os.path.join(work, "game", "gta-vc.exe"), "wb") as f:
        f.write(b"exe")
    for name in ("american", "french"):
        with open(os.path.join(work, "game", "text", name + ".gxt"), "wb") as f:
            f.write(multi_file([(b"MAIN", [(b"A", "alpha")])]))
    with open(os.path.join(SOURCE, "examples", "vicecity.skr"), "rb") as f:
        skr = f.read()
    with open(os.path.join(work, "vicecity.skr"), "wb") as f:
        f.write(skr)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(SOURCE, "examples", "vicecity.skr"), "rb") as f:
        skr = f.read()
    wine = Wine()
    try:
        work = make_work(wine)
        program = open_list(wine, work)
        shoot(wine, "main-window.png")
        wine.drive("click", MAIN_TITLE, "203")
        wine.drive("wait", "LFX Standalone Options")
        subprocess.run(["sleep", "1"])
        shoot(wine, "options-dialog.png")
        wine.drive("close", "LFX Standalone Options")
        wine.drive("close", MAIN_TITLE)
        program.wait(timeout=30)

        with open(PROGRAM, "rb") as f:
            entries = skr.split(b"\r\n", 2)[2]
            patcher = f.read() + b"950\r\nVC\r\nPATH=game\r\nASK=0\r\nQUIET=0\r\n" + entries
        standalone = os.path.join(work, "gxtpatch.exe")
        with open(standalone, "wb") as f:
            f.write(patcher)
        program = wine.start(standalone, cwd=work)
        wine.drive("box", "15")
        shoot(wine, "progress-face.png")
        wine.drive("box-ok")
        program.wait(timeout=30)
    finally:
        wine.close()

    wine = Wine(144)
    try:
        work = make_work(wine)
        program = open_list(wine, work)
        shoot(wine, "main-window-144dpi.png")
        wine.drive("close", MAIN_TITLE)
        program.wait(timeout=30)
    finally:
        wine.close()


if __name__ == "__main__":
    main()
