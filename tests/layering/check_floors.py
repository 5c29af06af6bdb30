#!/usr/bin/env python3
"""Fails when a file of src/ includes a folder above its own floor, or sees windows.h outside
the Win32 layer. The floors are read from the table in docs/development.md, so the table and
the code cannot drift apart."""
import os
import re
import sys

SOURCE = os.environ.get("LFX_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
WINDOWS_FLOORS = ("platform/win32/", "programs/lingofix-windows/")
WIN32_HEADERS = {"windows.h", "commctrl.h", "commdlg.h", "shlobj.h", "shellapi.h", "objbase.h", "shlwapi.h",
                 "winuser.h", "winbase.h"}


def read_floors(table_path):
    """The layout table's folders, bottom floor first: its rows list the top floor first."""
    floors = []
    in_table = False
    for line in open(table_path, encoding="utf-8"):
        if line.startswith("## Layout"):
            in_table = True
            continue
        if in_table and line.startswith("## "):
            break
        match = re.match(r"^\| `src/([^`]*)` ", line) if in_table else None
        if match:
            floors.append(match.group(1).rstrip("/"))
    floors.reverse()
    return floors


def floor_of(path, floors):
    """The longest floor folder that holds `path` (relative to src/), and its height."""
    best = None
    for height, folder in enumerate(floors):
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(floors[best]):
                best = height
    return best


def height_rank(floors):
    """Floors that share a row stand at the same height: `platform/posix` and `platform/win32`
    sit side by side, and the programs' folders too."""
    ranks = {}
    rank = -1
    previous_parent = None
    for folder in floors:
        parent = folder.split("/")[0] if "/" in folder else None
        if parent is None or parent != previous_parent:
            rank += 1
        ranks[folder] = rank
        previous_parent = parent
    return ranks


def problems(source, floors):
    src = os.path.join(source, "src")
    ranks = height_rank(floors)
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            own = floor_of(path, floors)
            if own is None:
                found.append(f"src/{path}: in no floor of the layout table")
                continue
            text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
            for included in INCLUDE.findall(text):
                if included.lower() in WIN32_HEADERS:
                    if not path.startswith(WINDOWS_FLOORS):
                        found.append(f"src/{path}: includes <{included}> outside the Win32 layer")
                    continue
                if not os.path.exists(os.path.join(src, included)):
                    continue  # the standard library, the system's headers or a generated header
                theirs = floor_of(included, floors)
                if theirs is None:
                    found.append(f"src/{path}: includes {included}, which is in no floor")
                elif floors[theirs] == floors[own]:
                    continue
                elif ranks[floors[theirs]] >= ranks[floors[own]]:
                    found.append(f"src/{path}: includes {included}, on floor src/{floors[theirs]}, "
                                 f"not below its own floor src/{floors[own]}")
    return found


def main():
    floors = read_floors(os.path.join(SOURCE, "docs", "development.md"))
    if len(floors) < 5:
        print("check_floors: the layout table in docs/development.md was not found", file=sys.stderr)
        return 1
    found = problems(SOURCE, floors)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_floors: {len(found)} include(s) against the floors", file=sys.stderr)
        return 1
    print(f"check_floors: {len(floors)} floors, every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
