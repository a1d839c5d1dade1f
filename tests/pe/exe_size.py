#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Where the bytes of a Windows executable go, and whether it stays under its limit.

    exe_size.py Zanterel.exe [--map Zanterel.map] [--limit BYTES]

Prints two Markdown tables: the file's sections, and, from GNU ld's link map, the bytes
each library (or our own objects, or the link itself) put into each section. With
--limit, exits 1 when the file is larger, saying by how much and what is largest, so
that a change that makes it grow says why (and moves the limit, in tests/pe/CMakeLists.txt).
"""

import argparse
import collections
import os
import re
import sys

import pefile

# One input section in the map's memory part: " .text  0x00401000  0x4e0 path/lib.a(member.o)",
# or the name alone on its line when it is too long, and the rest on the next.
INPUT = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INPUT_NAME = re.compile(r"^ (\S+)$")
INPUT_REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+)\s")
OWN = "our code"


def origin(path, ownDirs):
    """What put an input section into the file: a library or start-up file by its name,
    our code (the build folder's files, named relative to it, or the objects link-time
    optimisation compiled from them), our resources (icon, version block, manifest, form
    descriptions), or the linker itself (relocations and the like)."""
    if re.search(r"\.ltrans\d+\.ltrans\.o$", path):
        return OWN
    file = re.sub(r"\(.*\)$", "", path)
    if "/" not in file and not file.endswith((".a", ".o", ".obj", ".res")):
        return "the linker"
    if not os.path.isabs(file) or any(file.startswith(d) for d in ownDirs):
        return "our resources" if file.endswith(".res") else OWN
    return os.path.basename(file)


def bytesByOrigin(mapPath, ownDirs):
    """{output section: {origin: bytes}} from the map's memory part."""
    with open(mapPath, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    try:
        start = lines.index("Linker script and memory map")
    except ValueError:
        raise SystemExit(f"{mapPath}: not a GNU ld map (no 'Linker script and memory map')")
    table = collections.defaultdict(collections.Counter)
    section, pending = None, None
    for line in lines[start:]:
        m = OUTPUT.match(line)
        if m:
            section = m.group(1)
        m = INPUT.match(line)
        if m:
            size, source = int(m.group(3), 16), m.group(4)
        elif pending and INPUT_REST.match(line):
            m = INPUT_REST.match(line)
            size, source = int(m.group(2), 16), m.group(3)
        else:
            pending = INPUT_NAME.match(line) and line.strip()
            continue
        pending = None
        if section and size:
            table[section][origin(source, ownDirs)] += size
    return table


def sectionTable(pe):
    rows = ["| section | bytes |", "|---|---|"]
    for s in pe.sections:
        name = s.Name.rstrip(b"\0").decode(errors="replace")
        rows.append(f"| `{name}` | {s.Misc_VirtualSize:,} |")
    return rows


def originTable(table):
    sections = [s for s in (".text", ".rdata", ".eh_frame", ".data", ".rsrc", ".reloc", ".idata") if s in table]
    totals = collections.Counter()
    for counts in table.values():
        totals.update(counts)
    rows = ["| from | total | " + " | ".join(f"`{s}`" for s in sections) + " | other |",
            "|---|---|" + "---|" * (len(sections) + 1)]
    for name, total in totals.most_common():
        other = total - sum(table[s][name] for s in sections)
        rows.append(f"| {name} | {total:,} | " + " | ".join(f"{table[s][name]:,}" for s in sections) + f" | {other:,} |")
    return rows, totals


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--map", help="the linker's map of the executable, for the table by library")
    parser.add_argument("--own", action="append", default=[], help="a folder whose archives are our code")
    parser.add_argument("--limit", type=int, help="fail when the file is larger than this many bytes")
    args = parser.parse_args(argv)
    try:
        size = os.path.getsize(args.exe)
        pe = pefile.PE(args.exe, fast_load=True)
    except (OSError, pefile.PEFormatError) as e:
        print(f"FAIL {args.exe}: cannot be read as a PE file: {e}")
        return 1
    print(f"{args.exe}: {size:,} bytes")
    print()
    print("\n".join(sectionTable(pe)))
    totals = collections.Counter()
    if args.map:
        rows, totals = originTable(bytesByOrigin(args.map, [os.path.abspath(d) + os.sep for d in args.own]))
        print()
        print("\n".join(rows))
    if args.limit is not None and size > args.limit:
        largest = ", ".join(f"{name} {n:,}" for name, n in totals.most_common(4))
        print(f"FAIL {args.exe}: {size:,} bytes, {size - args.limit:,} over its limit of {args.limit:,}"
              + (f" (largest: {largest})" if largest else "")
              + ". If the growth is worth it, say why and raise the limit in tests/pe/CMakeLists.txt.")
        return 1
    if args.limit is not None:
        print(f"{args.exe}: within its limit of {args.limit:,} bytes ({args.limit - size:,} to spare)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
