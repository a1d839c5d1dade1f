#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks scripts/packages.sh without touching this system's apt.

    test_packages_sh.py

backports   an existing backports source is recognised in either format and
            under any file name; disabled, commented-out and deb-src ones are not
dry-run     with ZANTEREL_APT_DRY_RUN=1 the commands that would add the i386
            architecture, the backports source, and install are printed, after
            a plain statement of what would be added, and the script stops with
            status 2 having run none of them
Every command that could change the system (sudo, dpkg, apt-get, tee,
localedef) is replaced by a stand-in that logs its call, so a fault in the
script shows as a logged call, never as a change.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "packages.sh")
CODENAME = subprocess.run(["bash", "-c", f"source {SCRIPT}; debian_codename"],
                          capture_output=True, text=True, check=True).stdout.strip()
MIRROR = "http://mirror.example/debian"
MAIN_822 = f"Types: deb\nURIs: {MIRROR}\nSuites: {CODENAME} {CODENAME}-updates\nComponents: main\n"

# (what, {file under the apt folder: text}, whether backports is configured)
BACKPORTS_CASES = [
    ("no backports", {"sources.list.d/debian.sources": MAIN_822}, False),
    ("one-line in sources.list",
     {"sources.list": f"deb {MIRROR} {CODENAME} main\ndeb {MIRROR} {CODENAME}-backports main\n"}, True),
    ("one-line with options under another name",
     {"sources.list.d/debian.sources": MAIN_822,
      "sources.list.d/bp.list": f"deb [arch=amd64 signed-by=/k.gpg] {MIRROR} {CODENAME}-backports main contrib\n"},
     True),
    ("deb822 under another name, among other suites",
     {"sources.list.d/mine.sources":
      MAIN_822 + f"\nTypes: deb deb-src\nURIs: {MIRROR}\nSuites: {CODENAME}-security {CODENAME}-backports\n"
      "Components: main\n"}, True),
    ("deb822, disabled",
     {"sources.list.d/debian.sources":
      MAIN_822 + f"\nTypes: deb\nURIs: {MIRROR}\nSuites: {CODENAME}-backports\nComponents: main\nEnabled: no\n"},
     False),
    ("one-line, commented out",
     {"sources.list": f"deb {MIRROR} {CODENAME} main\n# deb {MIRROR} {CODENAME}-backports main\n"}, False),
    ("sources only (deb-src)",
     {"sources.list": f"deb {MIRROR} {CODENAME} main\ndeb-src {MIRROR} {CODENAME}-backports main\n"}, False),
]

STAND_INS = ("sudo", "dpkg", "apt-get", "tee", "localedef")


class Failure(Exception):
    pass


def apt_folder(root, files):
    etc = os.path.join(root, "apt")
    os.makedirs(os.path.join(etc, "sources.list.d"))
    for name, text in files.items():
        with open(os.path.join(etc, name), "w") as f:
            f.write(text)
    return etc


def stand_ins(root):
    """A folder of stand-ins for the commands that change the system, each logging its call;
    dpkg-query says nothing is installed, dpkg has no foreign architecture."""
    bin_dir, log = os.path.join(root, "bin"), os.path.join(root, "calls.log")
    os.makedirs(bin_dir)
    for name in STAND_INS + ("dpkg-query",):
        with open(os.path.join(bin_dir, name), "w") as f:
            if name == "dpkg-query":
                f.write("#!/bin/sh\nexit 1\n")
            else:
                f.write(f'#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && exit 0\n'
                        f'echo "{name} $*" >> {log}\nexit 0\n')
        os.chmod(os.path.join(bin_dir, name), 0o755)
    return bin_dir, log


def run(root, etc, command, dry_run):
    bin_dir, log = stand_ins(root)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], ZANTEREL_APT_ETC=etc)
    if dry_run:
        env["ZANTEREL_APT_DRY_RUN"] = "1"
    done = subprocess.run(["bash", "-c", f"source {SCRIPT}; {command}"], env=env, capture_output=True, text=True)
    calls = open(log).read() if os.path.exists(log) else ""
    return done, calls


def check_backports():
    for what, files, wanted in BACKPORTS_CASES:
        with tempfile.TemporaryDirectory() as root:
            done, calls = run(root, apt_folder(root, files), "has_backports", dry_run=False)
            if (done.returncode == 0) != wanted or calls:
                raise Failure(f"has_backports, {what}: expected {'found' if wanted else 'not found'}, "
                              f"status {done.returncode}{', calls: ' + calls if calls else ''}")
            print(f"ok: {what}: backports {'found' if wanted else 'not found'}")
        # An existing source means nothing to add.
        if wanted:
            with tempfile.TemporaryDirectory() as root:
                done, calls = run(root, apt_folder(root, files), "ensure_backports", dry_run=False)
                if done.returncode != 0 or calls or "Adding" in done.stderr:
                    raise Failure(f"ensure_backports, {what}: expected nothing added, got status "
                                  f"{done.returncode}, calls {calls!r}, stderr {done.stderr!r}")


def check_dry_run():
    with tempfile.TemporaryDirectory() as root:
        etc = apt_folder(root, {"sources.list.d/debian.sources": MAIN_822})
        done, calls = run(root, etc, "ensure_packages wine32:i386 && ensure_backports_qemu; echo went-on",
                          dry_run=True)
        problems = []
        if done.returncode != 2:
            problems.append(f"exit status {done.returncode}, expected 2")
        if calls:
            problems.append(f"commands ran: {calls!r}")
        if "went-on" in done.stdout:
            problems.append("the script went on after the printed commands")
        for wanted in ("would run: dpkg --add-architecture i386", "would run: apt-get update -qq",
                       "apt-get install -y -qq --no-install-recommends wine32:i386"):
            if wanted not in done.stdout:
                problems.append(f"no {wanted!r} in the output")
        for wanted in ("Adding the i386 architecture", "nothing was changed"):
            if wanted not in done.stderr:
                problems.append(f"no {wanted!r} on stderr")
        if problems:
            raise Failure("dry run of ensure_packages:\n  " + "\n  ".join(problems)
                          + f"\nstdout:\n{done.stdout}\nstderr:\n{done.stderr}")
        print("ok: the dry run of ensure_packages printed its commands, ran none and stopped with status 2")

    with tempfile.TemporaryDirectory() as root:
        etc = apt_folder(root, {"sources.list.d/debian.sources": MAIN_822})
        done, calls = run(root, etc, "ensure_backports_qemu; echo went-on", dry_run=True)
        source = f"{etc}/sources.list.d/zanterel-backports.sources"
        wanted_out = [f"would run: tee {source}", f"    | URIs: {MIRROR}", f"    | Suites: {CODENAME}-backports",
                      f"--no-install-recommends qemu-user/{CODENAME}-backports"]
        problems = [f"no {w!r} in the output" for w in wanted_out if w not in done.stdout]
        if f"Adding the apt source {source}" not in done.stderr:
            problems.append("no plain statement of the source to be added on stderr")
        if done.returncode != 2 or calls or "went-on" in done.stdout or os.path.exists(source):
            problems.append(f"status {done.returncode}, calls {calls!r}, source written: {os.path.exists(source)}")
        if problems:
            raise Failure("dry run of ensure_backports_qemu:\n  " + "\n  ".join(problems)
                          + f"\nstdout:\n{done.stdout}\nstderr:\n{done.stderr}")
        print("ok: the dry run of ensure_backports_qemu showed the source it would add and wrote nothing")


def main():
    try:
        check_backports()
        check_dry_run()
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
