# SPDX-License-Identifier: MIT
"""Builds Zanterel's packages with cpack and checks them the way a user's system would.

    check_package.py deb build|contents|lintian|installs --cpack CPACK --config CPackConfig.cmake
                     --out DIR --version VERSION --name PACKAGE --id ID --homepage URL
    check_package.py deb hardening ... --compiler CXX --hardening "FLAGS"
    check_package.py zip --cpack CPACK --config CPackConfig.cmake --out DIR --version VERSION

deb build     cpack -G DEB into --out; exactly one package, named as Debian names it.
deb contents  dpkg-deb -c: the files, their owners and modes; dpkg-deb -f: the control
              fields, Depends computed from the executable's libraries.
deb lintian   lintian finds no error and no warning that is not overridden.
deb hardening hardening-check (devscripts) on the packaged /usr/bin/zanterel: PIE, stack
              protector, read-only relocations and immediate binding yes; fortified
              functions yes, or unknown when no protectable libc function is used; stack
              clash yes or unknown (small frames have nothing to probe); control-flow
              integrity yes, or no only where a one-line program built by --compiler
              with the same --hardening flags gets no too (the C start files of the
              system can lack the property, and then the linker drops it).
deb installs  dpkg installs it into a throwaway root (its own database, no chroot, no
              mirror), apt resolves its Depends on this system, the installed zanterel
              opens its window on a private X server and closes, and dpkg removes it
              without a trace.
zip           cpack -G ZIP; the archive holds Zanterel.exe, LICENSE.txt and
              THIRD-PARTY-NOTICES.txt in one folder, and nothing else.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
XSESSION = os.path.join(HERE, "..", "e2e", "linux", "xsession.py")
SOURCE = os.path.join(HERE, "..", "..")
# What a Windows package installs, in one folder.
WINDOWS_FILES = ("Zanterel.exe", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt")
ICON_SIZES = (16, 24, 32, 48, 64, 256)
# What the executable needs directly, each named by the package that carries the library.
DIRECT_LIBRARIES = ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6")


class Failure(Exception):
    pass


def run(*argv, check=True, **kwargs):
    """Runs a command, returns its standard output; a failure names the command."""
    done = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def cpack(args, generator):
    """Builds the package afresh in --out; returns the path of the one file made."""
    shutil.rmtree(args.out, ignore_errors=True)
    run(args.cpack, "-G", generator, "--config", args.config, "-B", args.out)
    made = glob.glob(os.path.join(args.out, "*." + generator.lower()))
    if len(made) != 1:
        raise Failure(f"cpack -G {generator}: expected one package in {args.out}, found {made}")
    return made[0]


def deb_path(args):
    arch = run("dpkg", "--print-architecture").strip()
    return os.path.join(args.out, f"{args.name}_{args.version}_{arch}.deb")


def expected_files(args):
    share = "/usr/share"
    icons = [f"{share}/icons/hicolor/{s}x{s}/apps/{args.id}.png" for s in ICON_SIZES]
    return {
        "/usr/bin/zanterel": "-rwxr-xr-x",
        f"{share}/applications/{args.id}.desktop": "-rw-r--r--",
        f"{share}/metainfo/{args.id}.metainfo.xml": "-rw-r--r--",
        f"{share}/icons/hicolor/scalable/apps/{args.id}.svg": "-rw-r--r--",
        f"{share}/man/man1/zanterel.1.gz": "-rw-r--r--",
        f"{share}/doc/{args.name}/copyright": "-rw-r--r--",
        f"{share}/doc/{args.name}/changelog.gz": "-rw-r--r--",
        f"{share}/doc/{args.name}/THIRD-PARTY-NOTICES.gz": "-rw-r--r--",
        **{icon: "-rw-r--r--" for icon in icons},
    }


def deb_build(args):
    made = cpack(args, "DEB")
    if made != deb_path(args):
        raise Failure(f"package file: expected {deb_path(args)}, got {made}")
    print("ok: built", made)


def deb_contents(args):
    deb = deb_path(args)
    files, problems = {}, []
    for line in run("dpkg-deb", "-c", deb).splitlines():
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        path = path.removeprefix(".").rstrip("/") or "/"
        if owner != "root/root":
            problems.append(f"{path} is owned by {owner}, expected root/root")
        if mode.startswith("d"):
            if mode != "drwxr-xr-x":
                problems.append(f"directory {path} has mode {mode}, expected drwxr-xr-x")
        else:
            files[path] = mode
    expected = expected_files(args)
    problems += [f"missing {path}" for path in sorted(expected.keys() - files.keys())]
    problems += [f"unexpected {path}" for path in sorted(files.keys() - expected.keys())]
    problems += [f"{path} has mode {files[path]}, expected {mode}"
                 for path, mode in expected.items() if path in files and files[path] != mode]

    fields = {}
    for field in ("Package", "Version", "Architecture", "Maintainer", "Section", "Priority",
                  "Homepage", "Description", "Depends", "Recommends"):
        fields[field] = run("dpkg-deb", "-f", deb, field).strip()
    arch = run("dpkg", "--print-architecture").strip()
    for field, value in (("Package", args.name), ("Version", args.version),
                         ("Architecture", arch), ("Homepage", args.homepage), ("Recommends", "qt6-wayland")):
        if fields[field] != value:
            problems.append(f"control field {field}: expected {value!r}, got {fields[field]!r}")
    if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields["Maintainer"]):
        problems.append(f"control field Maintainer: expected 'Name <address>', got {fields['Maintainer']!r}")
    for field in ("Section", "Priority", "Description"):
        if not fields[field]:
            problems.append(f"control field {field} is empty")
    depends = {}
    for item in fields["Depends"].split(","):
        package, _, version = item.strip().partition(" ")
        depends[package] = version
    lacking = [package for package in DIRECT_LIBRARIES if package not in depends]
    if lacking:
        problems.append(f"Depends lacks {', '.join(lacking)}: got {fields['Depends']!r}")
    problems += [f"Depends names {package} without the minimum version dpkg-shlibdeps gives"
                 for package in DIRECT_LIBRARIES
                 if package in depends and not depends[package].startswith("(>= ")]

    if problems:
        raise Failure(f"{os.path.basename(deb)}:\n  " + "\n  ".join(problems))
    print(f"ok: {len(files)} files as expected, owned by root, with the expected modes")
    print(f"ok: control fields; Depends: {fields['Depends']}")


def deb_lintian(args):
    done = subprocess.run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0",
                           deb_path(args)],
                          capture_output=True, text=True)
    print(done.stdout + done.stderr)
    if done.returncode != 0:
        raise Failure("lintian found errors or warnings (above)")
    print("ok: lintian")


# hardening-check's lines and the answers each may give: (label, accepted prefixes).
HARDENING = (
    ("Position Independent Executable", ("yes",)),
    ("Stack protected", ("yes",)),
    ("Fortify Source functions", ("yes", "unknown, no protectable libc functions used")),
    ("Read-only relocations", ("yes",)),
    ("Immediate binding", ("yes",)),
    ("Stack clash protection", ("yes", "unknown")),
)
CFI = "Control flow integrity"


def hardening_lines(path):
    """{label: answer} from hardening-check on one executable."""
    done = subprocess.run(["hardening-check", path], capture_output=True, text=True)
    lines = {}
    for line in done.stdout.splitlines()[1:]:
        label, _, answer = line.strip().partition(": ")
        lines[label] = answer
    if not lines:
        raise Failure(f"hardening-check {path} said nothing readable ({done.returncode}):\n{done.stdout}{done.stderr}")
    return lines


def deb_hardening(args):
    if not (args.compiler and args.hardening):
        raise Failure("deb hardening needs --compiler and --hardening")
    if shutil.which("hardening-check") is None:
        raise Failure("hardening-check not found: install the Debian package devscripts")
    root = os.path.join(args.out, "hardening")
    shutil.rmtree(root, ignore_errors=True)
    run("dpkg-deb", "-x", deb_path(args), root)
    binary = os.path.join(root, "usr", "bin", "zanterel")
    lines = hardening_lines(binary)
    print("hardening-check /usr/bin/zanterel:")
    for label, answer in lines.items():
        print(f"  {label}: {answer}")
    problems = [f"{label}: {lines.get(label)!r}, expected {' or '.join(map(repr, accepted))}"
                for label, accepted in HARDENING
                if not (lines.get(label) or "").startswith(accepted)]
    cfi = lines.get(CFI, "")
    if not cfi.startswith("yes"):
        # The same flags on a program of one line: what this system's start files allow.
        source = os.path.join(root, "probe.cpp")
        with open(source, "w") as f:
            f.write("int main() { return 0; }\n")
        probe = os.path.join(root, "probe")
        run(args.compiler, "-O2", *args.hardening.split(), source, "-o", probe)
        probe_cfi = hardening_lines(probe).get(CFI, "")
        print(f"  {CFI} of a one-line program built with the same flags: {probe_cfi}")
        if not (cfi.startswith("no") and probe_cfi.startswith("no")):
            problems.append(f"{CFI}: {cfi!r}, while a one-line program with the same flags gets {probe_cfi!r}")
    if problems:
        raise Failure("hardening-check on the packaged /usr/bin/zanterel:\n  " + "\n  ".join(problems))
    print("ok: the packaged executable has Debian's hardening")


def deb_installs(args):
    deb = deb_path(args)
    root = os.path.join(args.out, "root")
    shutil.rmtree(root, ignore_errors=True)
    admin = os.path.join(root, "var", "lib", "dpkg")
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, folder))
    open(os.path.join(admin, "status"), "w").close()
    # The throwaway root holds no libraries, so its own database cannot satisfy Depends;
    # apt checks them against this system's instead. Running as a user, fakeroot lets
    # dpkg hand the files to root as it would.
    dpkg = ["dpkg", f"--root={root}", "--force-depends", "--force-not-root"]
    if os.geteuid() != 0:
        dpkg = ["fakeroot"] + dpkg
    run(*dpkg, "--install", deb)
    status = run("dpkg-query", f"--admindir={admin}", "-W", "-f", "${Status}", args.name)
    if status != "install ok installed":
        raise Failure(f"dpkg --root: status of {args.name} is {status!r}, expected 'install ok installed'")
    listed = set(run("dpkg-query", f"--admindir={admin}", "-L", args.name).split())
    missing = [path for path in expected_files(args) if path not in listed
               or not os.path.isfile(root + path)]
    if missing:
        raise Failure(f"dpkg --root installed {deb} without: {missing}")
    with gzip.open(f"{root}/usr/share/doc/{args.name}/THIRD-PARTY-NOTICES.gz") as f, \
            open(os.path.join(SOURCE, "THIRD-PARTY-NOTICES"), "rb") as source:
        if f.read() != source.read():
            raise Failure("the installed THIRD-PARTY-NOTICES.gz differs from THIRD-PARTY-NOTICES in the source tree")
    print(f"ok: dpkg installed {args.name} into {root}")

    plan = run("apt-get", "install", "--simulate", "--no-install-recommends", "-o", "Debug::NoLocking=1",
               os.path.abspath(deb))
    if not re.search(rf"^Inst {re.escape(args.name)} ", plan, re.M):
        raise Failure(f"apt-get install --simulate {deb} would not install {args.name}:\n{plan}")
    print("ok: apt resolves its Depends on this system")

    screenshot = os.path.join(args.out, "installed-window.png")
    done = subprocess.run(["/usr/bin/python3", XSESSION, "show", root + "/usr/bin/zanterel",
                           "--screenshot", screenshot], capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise Failure(f"the installed Zanterel did not open and close its window "
                      f"(status {done.returncode}):\n{done.stdout}{done.stderr}")
    print("ok: the installed Zanterel opened its window and closed with status 0")

    run(*dpkg, "--purge", args.name)
    # Nothing may be left but dpkg's own database (and the folders above it).
    admin_rel = os.path.relpath(admin, root)
    left = [path for path in (os.path.relpath(os.path.join(d, n), root)
                              for d, ds, fs in os.walk(root) for n in ds + fs)
            if not (path == admin_rel or path.startswith(admin_rel + "/")
                    or admin_rel.startswith(path + "/"))]
    if left:
        raise Failure(f"dpkg --purge {args.name} left behind: {sorted(left)}")
    print(f"ok: dpkg removed {args.name} and everything it installed")


def zip_check(args):
    made = cpack(args, "ZIP")
    with zipfile.ZipFile(made) as archive:
        files = [name for name in archive.namelist() if not name.endswith("/")]
        # One folder, named like the archive, so that unpacking makes no mess.
        folder = os.path.basename(made).removesuffix(".zip")
        expected = sorted(f"{folder}/{name}" for name in WINDOWS_FILES)
        if sorted(files) != expected:
            raise Failure(f"{made}: expected the files {expected}, found {sorted(files)}")
        if archive.read(f"{folder}/Zanterel.exe")[:2] != b"MZ":
            raise Failure(f"{made}: {folder}/Zanterel.exe is not a Windows executable")
        check_texts(made, {name: archive.read(f"{folder}/{name}") for name in WINDOWS_FILES})
    print(f"ok: {os.path.basename(made)} holds {', '.join(expected)} and nothing else")


def check_texts(where, read):
    """The licence and the notices in a Windows package are the source tree's."""
    for name, source in (("LICENSE.txt", "LICENSE"), ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES")):
        with open(os.path.join(SOURCE, source), "rb") as f:
            if read[name] != f.read():
                raise Failure(f"{where}: {name} differs from {source} in the source tree")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["deb", "zip"])
    parser.add_argument("step", nargs="?", choices=["build", "contents", "lintian", "hardening", "installs"])
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--name")
    parser.add_argument("--id")
    parser.add_argument("--homepage")
    parser.add_argument("--compiler", help="deb hardening: the C++ compiler of the build")
    parser.add_argument("--hardening", help="deb hardening: its hardening flags, compile and link")
    args = parser.parse_args()
    steps = {"build": deb_build, "contents": deb_contents, "lintian": deb_lintian,
             "hardening": deb_hardening, "installs": deb_installs}
    try:
        if args.kind == "zip":
            zip_check(args)
        else:
            if not (args.step and args.name and args.id and args.homepage):
                parser.error("deb needs a step, --name, --id and --homepage")
            steps[args.step](args)
    except Failure as e:
        sys.exit(f"FAILED: {e}")


if __name__ == "__main__":
    main()
