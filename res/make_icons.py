"""Draws the program's icons: the 32x32 main icon and the 16x16 OK and Cancel glyphs,
each one 256-colour image. Run it again after changing a picture; the .ico files are
committed so the build needs no Python."""
import struct
import sys


def ico(size, pixels, palette):
    """pixels: rows top to bottom of palette indices, None for transparent."""
    colors = palette + [(0, 0, 0)] * (256 - len(palette))
    xor = b""
    mask = b""
    for row in reversed(pixels):  # bitmaps run bottom-up
        xor += bytes(0 if p is None else p for p in row)
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (size - 1 - x)
        mask += bits.to_bytes(size // 8, "big").ljust(4, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in colors)
    image = header + palette_bytes + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), 22)
    return directory + image


def main_icon():
    # A page of text with a red correction mark.
    palette = [(0, 0, 0), (255, 255, 255), (40, 60, 120), (200, 30, 30), (150, 150, 160)]
    size = 32
    grid = [[None] * size for _ in range(size)]
    for y in range(2, 30):
        for x in range(5, 27):
            edge = y in (2, 29) or x in (5, 26)
            grid[y][x] = 0 if edge else 1
    for y in range(6, 26, 4):
        for x in range(9, 23):
            grid[y][x] = 2
    for i in range(12):  # the mark: a stroke from lower left to upper right
        for w in range(2):
            x, y = 12 + i + w, 25 - i
            if 0 <= y < size and 0 <= x < size:
                grid[y][x] = 3
    return ico(size, grid, palette)


def glyph(kind):
    palette = [(0, 0, 0), (0, 140, 0), (200, 0, 0)]
    size = 16
    grid = [[None] * size for _ in range(size)]
    if kind == "ok":
        points = [(3, 8), (4, 9), (5, 10), (6, 11), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6), (12, 5)]
        for x, y in points:
            for dy in (0, 1):
                grid[y + dy][x] = 1
    else:
        for i in range(4, 12):  # two thick diagonals
            for x in (i, i + 1, 15 - i, 14 - i):
                grid[i][x] = 2
    return ico(size, grid, palette)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (("lingofix.ico", main_icon()), ("ok.ico", glyph("ok")), ("cancel.ico", glyph("cancel"))):
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data)
