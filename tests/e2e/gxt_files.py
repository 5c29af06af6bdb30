"""GXT files written independently of the project's writer, for end-to-end tests."""
import struct


def short_name(name: bytes) -> bytes:
    return name[:8].ljust(8, b"\0")


def key_block(entries):
    """entries: list of (key bytes, text str); texts as UTF-16LE units."""
    rows = b""
    data = b""
    for key, text in entries:
        rows += struct.pack("<i", len(data)) + short_name(key)
        data += text.encode("utf-16-le") + b"\0\0"
    return b"TKEY" + struct.pack("<i", len(rows)) + rows + b"TDAT" + struct.pack("<i", len(data)) + data


def single_file(entries) -> bytes:
    return key_block(entries)


def multi_file(tables) -> bytes:
    """tables: list of (name bytes, entries); MAIN bare, the rest named."""
    base = 8 + 12 * len(tables)
    directory = b""
    blocks = b""
    for name, entries in tables:
        directory += short_name(name) + struct.pack("<i", base + len(blocks))
        if name != b"MAIN":
            blocks += short_name(name)
        blocks += key_block(entries)
    return b"TABL" + struct.pack("<i", len(directory)) + directory + blocks


def game_key_block(entries):
    """As the games' makers wrote a table: texts in the order given, rows sorted by key."""
    offsets = {}
    data = b""
    for key, text in entries:
        offsets[key] = len(data)
        data += text.encode("utf-16-le") + b"\0\0"
    rows = b"".join(struct.pack("<i", offsets[key]) + short_name(key) for key in sorted(offsets))
    return b"TKEY" + struct.pack("<i", len(rows)) + rows + b"TDAT" + struct.pack("<i", len(data)) + data


def game_single_file(entries) -> bytes:
    return game_key_block(entries)


def game_multi_file(tables) -> bytes:
    """As the games' own vice city files stand: every block on a multiple of 4, zeros between
    and at the end."""
    def padded(block):
        return block + b"\0" * (-len(block) % 4)
    base = 8 + 12 * len(tables)
    directory = b""
    blocks = b""
    for name, entries in tables:
        directory += short_name(name) + struct.pack("<i", base + len(blocks))
        blocks += padded((short_name(name) if name != b"MAIN" else b"") + game_key_block(entries))
    return b"TABL" + struct.pack("<i", len(directory)) + directory + blocks
