#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes and checks THIRD-PARTY-NOTICES from what the linker put into Zanterel.exe.

    notices.py --map Zanterel.map --ours DIR [--ours DIR...] --check THIRD-PARTY-NOTICES
    notices.py --map Zanterel.map --ours DIR [--ours DIR...] --write THIRD-PARTY-NOTICES

The linker's map lists the archive members it pulled in and the object files it
loaded. Every one of them outside the --ours folders (the build and source trees)
is not ours: dpkg -S names the Debian package it came from, and the notices carry
that file's name and the package's copyright file, /usr/share/doc/<package>/copyright,
unchanged. --check fails, saying what differs, when a library the link used has
no notice, when Debian's text for a package has changed, or when the file names a
library the link no longer uses; --write makes the file afresh.
"""

import argparse
import os
import re
import subprocess
import sys

RULE = "=" * 79
THIN = "-" * 79

# What each library or object file is, for a reader of the notices.
WHAT = {
    "libstdc++.a": "the C++ standard library",
    "libgcc.a": "GCC's low-level run-time library",
    "libgcc_eh.a": "GCC's exception unwinder",
    "crtbegin.o": "GCC's start of the program's constructor and unwind tables",
    "crtend.o": "GCC's end of the program's constructor and unwind tables",
    "crt2.o": "mingw-w64's start-up code of a program",
    "libmingw32.a": "mingw-w64's run-time support (entry point, thread-local storage)",
    "libmingwex.a": "mingw-w64's additions to the C library",
    "libmoldname.a": "mingw-w64's old names of C library functions",
    "libmsvcrt.a": "mingw-w64's import library of msvcrt.dll, the C library of Windows",
    "libpthread.a": "winpthreads, mingw-w64's POSIX threads library (C++ threads and locks use it)",
    "libwinpthread.a": "winpthreads, mingw-w64's POSIX threads library (C++ threads and locks use it)",
    "libuuid.a": "mingw-w64's interface identifiers (GUIDs) of Windows",
    "libssp.a": "GCC's stack protector (the check of the guard value at function exit)",
}
# A section's heading, by the package the files come from.
PACKAGE_TITLES = {
    r"g(cc|\+\+)-mingw-w64-.*": "GCC's run-time libraries, as built by Debian for MinGW-w64",
    r"mingw-w64-.*-dev": "The mingw-w64 run-time: start-up code, C library support and import libraries",
}

HEADER = """\
THIRD-PARTY NOTICES FOR ZANTEREL.EXE

Zanterel.exe, the Windows program, is built with Debian's MinGW-w64 cross
compilers and linked statically: besides Zanterel's own code (MIT License, see
LICENSE) it contains parts of the libraries below, which are not ours. For each
Debian package they come from, this file names the files the program was made
from and reproduces, unchanged, the copyright notices and licences Debian ships
for that package (/usr/share/doc/<package>/copyright).
"""


class Failure(Exception):
    pass


def used_files(map_path):
    """The archives with a member in the link and the object files it loaded, as
    normalised paths, from a GNU ld map."""
    used = set()
    try:
        with open(map_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError as e:
        raise Failure(f"cannot read the linker's map ({e}); linking Zanterel.exe writes it")
    if not text.startswith("Archive member included"):
        raise Failure(f"{map_path}: not a GNU ld map (expected it to start with 'Archive member included')")
    members, _, rest = text.partition("\nDiscarded input sections")
    for line in members.splitlines()[1:]:
        m = re.match(r"^(\S.*?\.a)\(", line)
        if m:
            used.add(os.path.normpath(m.group(1)))
    for m in re.finditer(r"^LOAD (\S+\.o(bj)?)$", rest, re.M):
        # The objects link-time optimisation compiles (a temporary ccXXXXXX.ltrans0.ltrans.o)
        # are made from the intermediate code of files the map lists themselves.
        if not re.search(r"\.ltrans\d+\.ltrans\.o$", m.group(1)):
            used.add(os.path.normpath(m.group(1)))
    return used


def theirs(used, ours, map_dir):
    """The used files that lie outside our folders; relative paths in the map are
    the build folder's."""
    ours = [os.path.realpath(d) for d in ours]
    result = []
    for path in used:
        full = os.path.realpath(os.path.join(map_dir, path))
        if not any(full == d or full.startswith(d + os.sep) for d in ours):
            result.append(path if os.path.isabs(path) else full)
    return sorted(result)


def owners(paths):
    """{path: Debian package}; every path must belong to one."""
    done = subprocess.run(["dpkg", "-S"] + paths, capture_output=True, text=True)
    found = {}
    for line in done.stdout.splitlines():
        package, _, path = line.partition(": ")
        if "," not in package:
            found[path.strip()] = package.split(":")[0]
    missing = [p for p in paths if p not in found]
    if missing:
        raise Failure("no Debian package owns these files the link used, so there is no "
                      f"copyright file to give as their notice: {', '.join(missing)}")
    return found


def title(package):
    for pattern, text in PACKAGE_TITLES.items():
        if re.fullmatch(pattern, package):
            return text
    return subprocess.run(["dpkg-query", "-W", "-f=${binary:Summary}", package],
                          capture_output=True, text=True).stdout.strip() or package


def what(name):
    m = re.fullmatch(r"lib(\w+)\.a", name)
    if name in WHAT:
        return WHAT[name]
    if m:
        return f"mingw-w64's import library of {m.group(1)}.dll"
    return "(no description)"


def compose(files_by_package):
    """The notices: packages whose copyright files are the same file share a section."""
    by_text = {}
    for package in sorted(files_by_package):
        path = f"/usr/share/doc/{package}/copyright"
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            raise Failure(f"cannot read the copyright file of {package}: {e}")
        by_text.setdefault(text, []).append(package)
    sections, contents = [], ["Contents:"]
    for number, (text, packages) in enumerate(by_text.items(), 1):
        contents.append(f"  {number}. {title(packages[0])} ({', '.join(packages)})")
        lines = [RULE, f"{number}. {title(packages[0])}", ""]
        for package in packages:
            for name in sorted(files_by_package[package]):
                lines.append(f"   {name} ({package}): {what(name)}")
        lines += ["", f"Debian's /usr/share/doc/{packages[0]}/copyright:", THIN, text.rstrip("\n"), ""]
        sections.append("\n".join(lines))
    return HEADER + "\n" + "\n".join(contents) + "\n\n" + "\n".join(sections)


def named_files(notices):
    """{(file, package)} as the notices' section headings name them."""
    return set(re.findall(r"^   (\S+\.(?:a|o|obj)) \(([a-z0-9][a-z0-9.+-]*)\): ", notices, re.M))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--map", required=True)
    parser.add_argument("--ours", action="append", required=True)
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--check")
    action.add_argument("--write")
    args = parser.parse_args()
    try:
        paths = theirs(used_files(args.map), args.ours, os.path.dirname(os.path.abspath(args.map)))
        if not paths:
            raise Failure(f"{args.map} names no library outside our folders: is it the map of a static link?")
        package_of = owners(paths)
        files_by_package = {}
        for path in paths:
            files_by_package.setdefault(package_of[path], set()).add(os.path.basename(path))
        expected = compose(files_by_package)
        if args.write:
            with open(args.write, "w", encoding="utf-8") as f:
                f.write(expected)
            print(f"wrote {args.write}: {len(paths)} files from {len(files_by_package)} packages")
            return 0
        with open(args.check, encoding="utf-8") as f:
            present = f.read()
        for path in paths:
            print(f"used: {path} ({package_of[path]})")
        if present == expected:
            print(f"ok: {args.check} has the notice of every one of the {len(paths)} files from "
                  f"{len(files_by_package)} Debian packages, with Debian's current texts")
            return 0
        want, have = named_files(expected), named_files(present)
        problems = [f"no notice for {name}, which the link used (from {package})"
                    for name, package in sorted(want - have)]
        problems += [f"names {name} ({package}), which the link no longer uses"
                     for name, package in sorted(have - want)]
        if not problems:
            problems.append("the text differs from Debian's copyright files of the same packages "
                            "(an updated package, or an edit by hand)")
        command = (f"/usr/bin/python3 {os.path.relpath(__file__)} --map {args.map} "
                   + " ".join(f"--ours {d}" for d in args.ours) + f" --write {args.check}")
        raise Failure(f"{args.check} is out of date:\n  " + "\n  ".join(problems)
                      + f"\nMake it afresh with:\n  {command}")
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
