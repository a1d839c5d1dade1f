#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds the released artefacts twice, in two folders and at two times, and
compares them byte for byte.

    test_reproducible.py --out DIR [--preset linux] [--preset windows-i686] [--reuse BUILD]

The source tree (what git tracks or would track, uncommitted changes included)
is copied into two folders of different names and depths under DIR; each is
configured with a preset, without tests or benchmarks, built and packaged with
cpack. SOURCE_DATE_EPOCH is the environment's or else the date of the last
commit, as a person rebuilding a release would have it. Compared by SHA-256:
the Linux executable, the .deb and SHA256SUMS; Zanterel.exe, the .zip, the
installer and SHA256SUMS. A difference is shown with diffoscope where it is
installed, else with cmp.

With --reuse, the first build is the one already made in BUILD/<preset> (as
scripts/test.sh has made it, tests included: they change nothing in the
product), brought up to date and packaged afresh, and only the second is made
here.

Both builds must come from the same compilers and development packages: each
build folder's system-record.txt (cmake/SystemRecord.cmake) says which, and
when the two differ the check fails naming what changed between them, since
the comparison would then say nothing about the project.

The first build may take its objects from ccache, when the environment uses it.
The second never reads the cache (its project gets no compiler launcher): a
cache hit hands back the bytes of an earlier compile, from another folder or
time, and would hide whatever the compiler makes differently there.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import time

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# What each preset releases: paths under the build folder; packages/ is cpack's.
ARTEFACTS = {
    "linux": ["zanterel", "packages/zanterel_{version}_{arch}.deb", "packages/SHA256SUMS"],
    "windows-i686": ["Zanterel.exe", "packages/Zanterel-{version}-win32.zip",
                     "packages/Zanterel-{version}-win32.exe", "packages/SHA256SUMS"],
}
# Two folders whose paths differ in name and in length.
FOLDERS = ("one/zanterel", "second-build/somewhere/else/src")


class Failure(Exception):
    pass


def run(argv, cwd=None, env=None, log=None):
    with open(log, "a") if log else open(os.devnull, "w") as out:
        done = subprocess.run(argv, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({done.returncode})" + (f"; its output is in {log}" if log else ""))


def source_files():
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout.split(b"\0")
    return sorted(p.decode() for p in listed if p and os.path.isfile(os.path.join(SOURCE, p.decode())))


def copy_tree(files, folder):
    shutil.rmtree(folder, ignore_errors=True)
    for name in files:
        target = os.path.join(folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, name), target)


def package(binary, preset, log):
    run(["cpack", "-B", os.path.join(binary, "packages")], cwd=binary, log=log)
    return binary


def build(folder, preset, fresh_compile, log):
    """Configures, builds and packages one preset in one copy; returns its build folder."""
    env = dict(os.environ)
    configure = ["cmake", "--preset", preset, "-DBUILD_TESTING=OFF", "-DZANTEREL_BUILD_BENCH=OFF"]
    if fresh_compile:
        configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=", "-DCMAKE_C_COMPILER_LAUNCHER="]
    started = time.monotonic()
    run(configure, cwd=folder, env=env, log=log)
    run(["cmake", "--build", "--preset", preset], cwd=folder, env=env, log=log)
    binary = os.path.join(folder, "build", preset)
    package(binary, preset, log)
    print(f"built {preset} in {folder} ({time.monotonic() - started:.0f} s"
          + (", compiled without ccache" if fresh_compile else "") + ")", flush=True)
    return binary


def check_same_system(preset, a, b):
    """Fails when the build folders a and b were built with other compilers or packages."""
    records = []
    for binary in (a, b):
        path = os.path.join(binary, "system-record.txt")
        if not os.path.isfile(path):
            raise Failure(f"{path} is missing: the build did not record its compilers and packages")
        with open(path) as f:
            records.append(set(f.read().splitlines()))
    if records[0] != records[1]:
        changes = [f"- {line}" for line in sorted(records[0] - records[1])]
        changes += [f"+ {line}" for line in sorted(records[1] - records[0])]
        raise Failure(f"{preset}: the two builds were made with other compilers or packages, so their bytes "
                      f"say nothing about the project ({a} against {b}):\n  " + "\n  ".join(changes))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def show_difference(a, b):
    if shutil.which("diffoscope"):
        done = subprocess.run(["diffoscope", "--text", "-", "--max-text-report-size", "20000", a, b],
                              capture_output=True, text=True)
        print(done.stdout[-20000:] or done.stderr)
    else:
        done = subprocess.run(["cmp", "-l", a, b], capture_output=True, text=True)
        lines = done.stdout.splitlines()
        print(f"(diffoscope is not installed) {len(lines)} bytes differ; the first:\n" + "\n".join(lines[:20]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--preset", action="append", choices=sorted(ARTEFACTS))
    parser.add_argument("--reuse", help="a folder holding the first build of each preset, made already")
    args = parser.parse_args()
    presets = args.preset or sorted(ARTEFACTS)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    log = os.path.join(out, "build.log")
    open(log, "w").close()
    try:
        if "SOURCE_DATE_EPOCH" not in os.environ:
            os.environ["SOURCE_DATE_EPOCH"] = subprocess.run(
                ["git", "-C", SOURCE, "log", "-1", "--format=%ct"], capture_output=True, text=True,
                check=True).stdout.strip()
        print(f"SOURCE_DATE_EPOCH={os.environ['SOURCE_DATE_EPOCH']}")
        version = subprocess.run(["sed", "-n", r"s/^project(Zanterel VERSION \([0-9.]*\).*/\1/p",
                                  os.path.join(SOURCE, "CMakeLists.txt")], capture_output=True, text=True,
                                 check=True).stdout.strip()
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        files = source_files()
        folders = [os.path.join(out, f) for f in FOLDERS]
        builds = {}
        if args.reuse:
            for preset in presets:
                binary = os.path.abspath(os.path.join(args.reuse, preset))
                if not os.path.isfile(os.path.join(binary, ARTEFACTS[preset][0])):
                    raise Failure(f"--reuse: {binary} holds no {ARTEFACTS[preset][0]}; build the preset first")
                run(["cmake", "--build", binary], log=log)  # compiled afresh if the system changed since
                builds[(0, preset)] = package(binary, preset, log)
                print(f"packaged the build in {binary}", flush=True)
            folders[0] = None
        for number, folder in enumerate(folders):
            if folder is None:
                continue
            copy_tree(files, folder)
            for preset in presets:
                builds[(number, preset)] = build(folder, preset, number == 1, log)
        for preset in presets:
            check_same_system(preset, builds[(0, preset)], builds[(1, preset)])
        differing = []
        for preset in presets:
            for artefact in ARTEFACTS[preset]:
                name = artefact.format(version=version, arch=arch)
                a, b = (os.path.join(builds[(n, preset)], name) for n in (0, 1))
                for path in (a, b):
                    if not os.path.isfile(path):
                        raise Failure(f"{path} was not made")
                sums = sha256(a), sha256(b)
                same = sums[0] == sums[1]
                print(f"{'same' if same else 'DIFFERENT'}: {preset} {name} "
                      + (sums[0] if same else f"{sums[0]} vs {sums[1]}"), flush=True)
                if not same:
                    differing.append(f"{preset} {name}")
                    show_difference(a, b)
        if differing:
            raise Failure("not the same bytes from the two builds: " + ", ".join(differing))
        print("ok: every artefact has the same SHA-256 from both builds")
        for folder in folders:
            if folder:
                shutil.rmtree(folder)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
