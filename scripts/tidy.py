#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs clang-tidy over files, two at a time, and remembers the files it found
clean, so that the next run checks only what changed.

    tidy.py -p BUILD_DIR --log FILE [--extra-arg=ARG ...] [--checks=CHECKS] -- FILE...

A file's result is kept under a key made of everything its checks read: the
file's whole translation unit as clang's preprocessor gives it (every header
it includes, comments kept, so that a NOLINT counts), its compile command,
the arguments given here, every .clang-tidy of the source tree and
clang-tidy's version. Paths are made relative to the source and build
folders first, so a clone in another folder finds the same keys. Only clean
results are kept: a file with a finding is checked again on every run and
its findings are shown each time. The keys live in
$ZANTEREL_TIDY_CACHE, or else $XDG_CACHE_HOME/zanterel/clang-tidy (by default
~/.cache/...); keys not used for 30 days are deleted, and nothing else there is.

The findings, and clang-tidy's own messages, go to the log (replacing it);
exits 1 when any file has a finding or could not be checked.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEEP_DAYS = 30
# clang-tidy's count of what it found, headers it does not report on included.
COUNTS = re.compile(r"^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$")


def cacheDir():
    if os.environ.get("ZANTEREL_TIDY_CACHE"):
        return os.environ["ZANTEREL_TIDY_CACHE"]
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "zanterel", "clang-tidy")


def compileCommands(buildDir):
    """The compile command of each source file, by its absolute path, as a list of arguments."""
    path = os.path.join(buildDir, "compile_commands.json")
    with open(path, encoding="utf-8") as stream:
        entries = json.load(stream)
    commands = {}
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        commands[file] = (entry["directory"], arguments)
    return commands


def preprocessArguments(arguments, extraArgs):
    """The compile command turned into clang's preprocessor run: clang++ in place of the
    compiler, the object output and -c dropped, the extra arguments appended as clang-tidy
    appends them, comments kept."""
    result = ["clang++"]
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-c", "-MD", "-MMD") or argument.startswith("-o"):
            continue
        result.append(argument)
    return result + extraArgs + ["-E", "-C", "-o", "-"]


class Checker:
    def __init__(self, buildDir, clangTidyArgs, extraArgs):
        self.buildDir = os.path.abspath(buildDir)
        self.commands = compileCommands(self.buildDir)
        self.clangTidyArgs = clangTidyArgs
        self.extraArgs = extraArgs
        self.cache = cacheDir()
        version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True, check=True).stdout
        configs = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "*.clang-tidy", ".clang-tidy"],
                                 capture_output=True, text=True, check=True).stdout.split("\0")
        common = hashlib.sha256()
        common.update(version.encode())
        common.update(repr(clangTidyArgs).encode())
        for config in sorted(filter(None, configs)):
            common.update(config.encode() + b"\0")
            with open(os.path.join(SOURCE, config), "rb") as stream:
                common.update(stream.read())
        self.common = common.digest()

    def relative(self, data):
        """Paths of the build and source folders made relative, the build's first: it is
        inside the source folder."""
        return data.replace(self.buildDir.encode(), b"<build>").replace(SOURCE.encode(), b"<source>")

    def key(self, file):
        """The key of a file's clean result, or None when it cannot be made (clang-tidy then
        runs and says why)."""
        if file not in self.commands:
            return None
        directory, arguments = self.commands[file]
        run = subprocess.run(preprocessArguments(arguments, self.extraArgs), cwd=directory, capture_output=True)
        if run.returncode != 0:
            return None
        digest = hashlib.sha256(self.common)
        digest.update(self.relative(os.fsencode(file)) + b"\0")
        digest.update(self.relative("\0".join(arguments).encode()) + b"\0")
        digest.update(self.relative(run.stdout))
        return digest.hexdigest()

    def check(self, file):
        """(file, was clean, clang-tidy's output, taken from the cache)"""
        key = self.key(file)
        mark = os.path.join(self.cache, key[:2], key) if key else None
        if mark and os.path.exists(mark):
            os.utime(mark)
            return file, True, "", True
        run = subprocess.run(["clang-tidy", "-p", self.buildDir, "--quiet"] + self.clangTidyArgs
                             + ["--extra-arg=" + a for a in self.extraArgs] + [file],
                             capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode == 0 and mark:
            os.makedirs(os.path.dirname(mark), exist_ok=True)
            with open(mark, "w"):
                pass
        return file, run.returncode == 0, output, False

    def prune(self):
        """Deletes the keys no run has used for KEEP_DAYS: only files named as this program
        names them, in the folders it makes."""
        limit = time.time() - KEEP_DAYS * 86400
        if not os.path.isdir(self.cache):
            return
        for folder in os.listdir(self.cache):
            path = os.path.join(self.cache, folder)
            if len(folder) != 2 or not os.path.isdir(path):
                continue
            for name in os.listdir(path):
                if len(name) == 64 and name.startswith(folder) and os.path.getmtime(os.path.join(path, name)) < limit:
                    os.remove(os.path.join(path, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-p", dest="build", required=True, help="the build folder with compile_commands.json")
    parser.add_argument("--log", required=True, help="where clang-tidy's output goes")
    parser.add_argument("--extra-arg", action="append", default=[], help="an argument appended to each compile")
    parser.add_argument("--checks", help="clang-tidy's --checks, added to .clang-tidy's")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    clangTidyArgs = ["--checks=" + options.checks] if options.checks else []
    try:
        checker = Checker(options.build, clangTidyArgs, options.extra_arg)
    except (OSError, ValueError, subprocess.CalledProcessError) as error:
        print(f"tidy: cannot start: {error}", file=sys.stderr)
        return 1
    files = [os.path.abspath(f) for f in options.files]
    status, reused = 0, 0
    with open(options.log, "w", encoding="utf-8") as log, \
         concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for file, clean, output, fromCache in pool.map(checker.check, files):
            reused += fromCache
            if output:
                log.write(output)
            if not clean:
                status = 1
                shown = [line for line in output.splitlines(keepends=True) if not COUNTS.match(line)]
                sys.stdout.write("".join(shown) or f"{file}: clang-tidy failed and said nothing\n")
    checker.prune()
    print(f"tidy: {len(files)} files, {reused} of them unchanged since a clean check "
          f"({os.path.basename(os.path.abspath(options.build))})")
    return status


if __name__ == "__main__":
    sys.exit(main())
