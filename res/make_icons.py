"""Draws the program's icons: the main icon at 16 and 32 pixels and the 16x16 OK and
Cancel glyphs, in 16 colours. Run it again after changing a picture; the .ico files are
committed so the build needs no Python."""
import struct
import sys


def image(size, pixels, palette):
    """One 16-colour image; pixels: rows top to bottom of palette indices, None for
    transparent."""
    colors = palette + [(0, 0, 0)] * (16 - len(palette))
    xor = b""
    mask = b""
    for row in reversed(pixels):  # bitmaps run bottom-up
        nibbles = [0 if p is None else p for p in row]
        xor += bytes(nibbles[x] << 4 | nibbles[x + 1] for x in range(0, size, 2)).ljust((size // 2 + 3) // 4 * 4, b"\0")
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (size - 1 - x)
        mask += bits.to_bytes((size + 7) // 8, "big").ljust((size + 31) // 32 * 4, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in colors)
    return header + palette_bytes + xor + mask


def ico(images):
    """An icon file of (size, bitmap) pairs."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bitmap in images:
        directory += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(bitmap), offset)
        offset += len(bitmap)
    return directory + b"".join(bitmap for _, bitmap in images)


def page(size):
    """A page of text with a red correction mark, drawn on a 32-pixel grid scaled to `size`."""
    palette = [(0, 0, 0), (255, 255, 255), (40, 60, 120), (200, 30, 30), (150, 150, 160)]
    grid = [[None] * size for _ in range(size)]

    def at(v):
        return v * size // 32

    for y in range(at(2), at(30)):
        for x in range(at(5), at(27)):
            edge = y in (at(2), at(30) - 1) or x in (at(5), at(27) - 1)
            grid[y][x] = 0 if edge else 1
    for line in range(6, 26, 4):
        for x in range(at(9), at(23)):
            grid[at(line)][x] = 2
    stroke = max(2, size // 16)
    for i in range(at(12)):  # the mark: a stroke from lower left to upper right
        for w in range(stroke):
            x, y = at(12) + i + w, at(25) - i
            if 0 <= y < size and 0 <= x < size:
                grid[y][x] = 3
    return image(size, grid, palette)


def main_icon():
    # The title bar and the taskbar take the 16-pixel picture, Explorer the other (it scales
    # it for its larger views: a 48-pixel picture would take 1.5 KB of the program's room).
    return ico([(size, page(size)) for size in (16, 32)])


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
    return ico([(size, image(size, grid, palette))])


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (("lingofix.ico", main_icon()), ("ok.ico", glyph("ok")), ("cancel.ico", glyph("cancel"))):
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data)
