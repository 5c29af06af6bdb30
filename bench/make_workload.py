"""Writes a benchmark workload from a seed: a game folder with text/american.gxt and an SKR
list that changes and adds entries.

  make_workload.py NAME OUTPUT_FOLDER [--seed N] [--lines N] [--tables N]

NAME: w1-vc, w2-vc, w2short-vc, listheavy-vc (vice city layout), w1-g3, w2-g3 (gta 3 layout).
  w1: MAIN with 8,000 entries and 80 mission tables of 150, texts of 20 to 120 characters,
      a list of 5,000 lines with changes, additions, duplicate keys and carry-over lines.
  w2: 128 tables of 12,000 entries, a list of 1,000,000 lines, half changes and half
      additions (at most 16,383 entries a table). In the gta 3 layout: one table, the list
      scaled down by the same factor.
  w2short: W2's shape with short texts: 128 tables of 12,000 entries of 3 to 9 words, a list
      of 1,000,000 lines "american.TABLE.KNNNNNN=patched text number N", half changes and
      half additions.
  listheavy: a small GXT (MAIN with 2,000 entries) and a list of 600,000 lines adding 7,500
      keys to each of 80 new tables.
--tables makes a w2 or w2short workload of that many tables (in the vice city layout), its
list scaled down alike: 7,812 lines a table.
--lines cuts the list to its first N entry lines (after shuffling), for scaling runs.
--translation also writes text/spanish.gxt: the same tables and keys, every text another one
of about its length with some of the games' accented letters, for the translators' modes.
"""
import argparse
import os
import random
import struct

WORDS = ("the bridge harbour taxi money mission passed failed radio morning city beach boat "
         "car garage police call meet contact docks island north south east west river road "
         "job done come back later tomorrow careful fast slow left right keep inside outside "
         "you need more time find deliver wait here there open closed repairs ride thanks").split()


def text(rng):
    length = rng.randint(20, 120)
    words = []
    while sum(len(w) + 1 for w in words) < length:
        words.append(rng.choice(WORDS))
    return " ".join(words)[:length].strip().ljust(20, ".")


def key_block(entries):
    rows = bytearray()
    data = bytearray()
    for key, value in entries:
        rows += struct.pack("<i", len(data)) + key.encode().ljust(8, b"\0")
        data += value.encode("utf-16-le") + b"\0\0"
    return b"TKEY" + struct.pack("<i", len(rows)) + bytes(rows) + b"TDAT" + struct.pack("<i", len(data)) + bytes(data)


def gxt(tables, vc):
    if not vc:
        return key_block(tables[0][1])
    directory = bytearray()
    blocks = bytearray()
    base = 8 + 12 * len(tables)
    for name, entries in tables:
        directory += name.encode().ljust(8, b"\0") + struct.pack("<i", base + len(blocks))
        if name != "MAIN":
            blocks += name.encode().ljust(8, b"\0")
        blocks += key_block(entries)
    return b"TABL" + struct.pack("<i", len(directory)) + bytes(directory) + bytes(blocks)


def w1(rng, vc):
    tables = [("MAIN", [("K%05d" % i, text(rng)) for i in range(8000)])]
    if vc:
        for t in range(80):
            tables.append(("MIS%03d" % t, [("M%03d%03d" % (t, i), text(rng)) for i in range(150)]))
    lines = []
    for i in range(5000):
        name, entries = rng.choice(tables)
        roll = rng.random()
        if roll < 0.55:
            key = rng.choice(entries)[0]  # a change
        elif roll < 0.9:
            key = "N%05d" % i  # an addition
        elif roll < 0.95:
            key = entries[0][0]  # a key changed more than once
        else:
            lines.append("american.%s.%s" % (name, text(rng)[:30]))  # carry-over: no key of its own
            continue
        lines.append("american.%s.%s=%s" % (name, key, text(rng)))
    return tables, lines


def w2(rng, vc, tables_wanted=128):
    table_count = tables_wanted if vc else 1
    names = ["MAIN"] + ["T%03d" % t for t in range(1, table_count)]
    tables = [(name, [("K%05d" % i, text(rng)) for i in range(12000)]) for name in names]
    per_table = 1_000_000 // 128
    changes = per_table // 2
    lines = []
    for name in names:
        for i in range(changes):
            lines.append("american.%s.K%05d=%s" % (name, rng.randrange(12000), text(rng)))
        for i in range(per_table - changes):
            lines.append("american.%s.N%05d=%s" % (name, i, text(rng)))
    return tables, lines


def w2short(rng, vc, tables_wanted=128):
    names = ["MAIN"] + ["T%03d" % t for t in range(1, tables_wanted)]
    tables = [(name, [("K%06d" % i, " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 9))))
                      for i in range(12000)]) for name in names]
    per_table = 1_000_000 // 128
    changes = per_table // 2
    lines = []
    for name in names:
        for i in range(per_table):
            key = rng.randrange(12000) if i < changes else 12000 + i - changes
            lines.append("american.%s.K%06d=patched text number %d" % (name, key, len(lines)))
    return tables, lines


def listheavy(rng, vc):
    tables = [("MAIN", [("K%05d" % i, text(rng)) for i in range(2000)])]
    lines = []
    for t in range(80):
        for i in range(7500):
            lines.append("american.ADD%03d.N%05d=%s" % (t, i, text(rng)))
    return tables, lines


# Letters and the codes of their accented forms in the games' European font.
ACCENTS = {"a": "\u0098", "e": "\u009e", "i": "\u00a2", "o": "\u00a6", "u": "\u00aa", "n": "\u00ae"}


def translated(rng, tables):
    """Each text another of about its length, one letter in eight accented."""
    result = []
    for name, entries in tables:
        rows = []
        for key, value in entries:
            words = text(rng)
            while len(words) < len(value):
                words += " " + text(rng)
            words = words[:len(value)]
            rows.append((key, "".join(ACCENTS.get(c, c) if rng.random() < 0.125 else c for c in words)))
        result.append((name, rows))
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("name", choices=["w1-vc", "w2-vc", "w2short-vc", "listheavy-vc", "w1-g3", "w2-g3"])
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--lines", type=int, default=0)
    parser.add_argument("--tables", type=int, default=128)
    parser.add_argument("--translation", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    vc = args.name.endswith("vc")
    make = (w1 if args.name.startswith("w1") else w2short if args.name.startswith("w2short")
            else listheavy if args.name.startswith("listheavy") else w2)
    tables, lines = make(rng, vc) if make in (w1, listheavy) else make(rng, vc, args.tables)
    rng.shuffle(lines)
    if args.lines:
        lines = lines[:args.lines]
    os.makedirs(os.path.join(args.output, "text"), exist_ok=True)
    with open(os.path.join(args.output, "gta-vc.exe" if vc else "gta3.exe"), "wb") as f:
        f.write(b"workload")
    with open(os.path.join(args.output, "text", "american.gxt"), "wb") as f:
        f.write(gxt(tables, vc))
    if args.translation:
        with open(os.path.join(args.output, "text", "spanish.gxt"), "wb") as f:
            f.write(gxt(translated(rng, tables), vc))
    with open(os.path.join(args.output, "list.skr"), "w", newline="") as f:
        f.write("950\r\n" + ("VC" if vc else "G3") + "\r\n")
        for line in lines:
            f.write(line + "\r\n")


if __name__ == "__main__":
    main()
