#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds Zanterel's Windows installer with cpack and uses it under Wine as a person would.

    test_installer_wine.py --arch ARCH --prefix DIR --cpack CPACK --config CPackConfig.cmake
                           --out DIR --version VERSION --probe probe.exe [--other-copies]

In the build's Wine prefix (made once per build folder, shared with the other Wine
tests): an older version's installer (the same files, registered as 0.9.0.0), then
this one twice, run silently (/S) without administrator rights; each time the files
land in the user's programs folder, with a Start-menu shortcut and the uninstaller
registered under the user's Uninstall key, one entry (display name, version,
publisher, icon, the size of Zanterel's files); the installed Zanterel.exe passes the
end-to-end window check; the uninstaller named in the registry runs silently. Then, with
/D= naming the folder of another program that holds its own Uninstall.exe and
LICENSE.txt: Zanterel goes into a folder of its own inside it, and the other
program's files are the same, byte for byte, after installing and after
uninstalling.

With --other-copies, one installed copy at a time: installed into one folder and then
into another, the first copy is removed (a person's file in its folder stays; while its
uninstaller is missing, broken or another program's, the installation stops with status 2,
installs nothing and runs no other program's uninstaller), and the
uninstaller of a copy that is not the registered one (left behind as earlier versions
left one) leaves the registered copy's Uninstall entry and shortcut alone. And an
upgrade from the earlier installer, built from the git history, which put its files
straight into the chosen folder (C:\\Tools, among a person's files): the new one goes
into C:\\Tools\\Zanterel and removes the earlier copy's files, and only those. (The
installer's script is the same on both architectures, and how it reads the shortcut
is checked without the option too: only the build whose Wine is fast runs these.)

Last, after a restart of Windows, no file of Zanterel's and no registry key of its own
is left. Exits 77 (skipped) when this machine cannot run the architecture.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
WINDOWS_TESTS = os.path.join(HERE, "..", "e2e", "windows")
sys.path.insert(0, HERE)
sys.path.insert(0, WINDOWS_TESTS)
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "linux"))
import test_zanterel_wine  # noqa: E402
from check_package import WINDOWS_FILES  # noqa: E402
from wine import Wine, exit_status  # noqa: E402
from xsession import Session, SessionError, require_tools  # noqa: E402

NAME = "Zanterel"
UNINSTALLS = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALLS + "\\" + NAME
PUBLISHER = "The Zanterel developers"
OLDER_VERSION = "0.9.0.0"
# Another program's folder, as Windows and as this machine name it under drive_c.
OTHER_FOLDER = "OtherProgram"  # /D= takes no quotes, so no space
OTHER_FILES = {"Uninstall.exe": b"MZ\x90\x00 the other program's uninstaller\x00\xff" * 64,
               "LICENSE.txt": b"The other program's licence.\r\n"}
# Two folders to install into, one after the other, and the folder an earlier
# installer shared with a person's files.
COPY_FOLDERS = ("CopyA", "CopyB")
TOOLS_FOLDER = "Tools"
# The installer's template before it kept to a folder of its own: it put Zanterel's
# files straight into the chosen folder.
EARLIER_TEMPLATE = "e4e476acb9afc57c5937a65d589b9c717fee464a^:cmake/NSIS.template.in"
# A person's own file, in a folder Zanterel is installed into or beside.
PERSONS_FILE = ("notes.txt", b"A person's notes.\r\n")


Failure, expect = test_zanterel_wine.Failure, test_zanterel_wine.expect


def read_registry(path):
    """{key: {value name: value}} from a Wine registry file (user.reg, system.reg);
    strings unescaped, dwords as numbers."""
    keys, values = {}, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^\[(.*)\](?: \d+)?$", line)
            if m:
                values = keys.setdefault(m.group(1).replace("\\\\", "\\"), {})
                continue
            m = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if m and values is not None:
                name, raw = m.group(1), m.group(2)
                if raw.startswith('"'):
                    value = re.sub(r"\\(.)", r"\1", raw[1:-1])
                elif raw.startswith("dword:"):
                    value = int(raw[6:], 16)
                else:
                    value = raw
                values[name] = value
    return keys


def registry(wine):
    """Every key of the prefix, machine and user, by name."""
    keys = {}
    for name in ("system.reg", "user.reg"):
        for key, values in read_registry(os.path.join(wine.prefix, name)).items():
            keys[f"{name}:{key}"] = values
    return keys


def files(wine):
    """Every file and folder under drive_c, relative to it."""
    root = os.path.join(wine.prefix, "drive_c")
    found = set()
    for folder, dirs, names in os.walk(root):
        for name in dirs + names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def user_folder(wine):
    """The Wine user's profile folder, as a Linux path."""
    users = [p for p in glob.glob(os.path.join(wine.prefix, "drive_c", "users", "*"))
             if os.path.basename(p) != "Public"]
    if len(users) != 1:
        raise Failure(f"expected one user's folder in the prefix, found {users}")
    return users[0]


def run_windows(wine, argv, what, timeout, status=0):
    """Runs a Windows program to its end, expecting status, and waits until every process it
    started has ended."""
    started = time.monotonic()
    done = subprocess.run([wine.loader] + argv, env=wine.env(), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout * wine.slowness)
    wine.wait_server()
    if done.returncode != status:
        raise Failure(f"{what} ended with status {done.returncode}, expected {status}: "
                      + done.stderr.decode("utf-8", "replace").strip())
    print(f"ok: {what} ended with status {status} ({time.monotonic() - started:.1f} s)", flush=True)


def build_installer(args, out, version=None, template=None):
    """This build's installer in out; with version, the same files registered as that version;
    with template, made from that folder's NSIS.template.in instead of this source's."""
    shutil.rmtree(out, ignore_errors=True)
    command = [args.cpack, "-G", "NSIS", "--config", args.config, "-B", out]
    if version:
        command += ["-D", f"CPACK_PACKAGE_VERSION={version}", "-D", f"CPACK_PACKAGE_FILE_NAME={NAME}-{version}"]
    if template:
        command += ["-D", f"CPACK_MODULE_PATH={template}"]
    done = subprocess.run(command, capture_output=True, text=True)
    made = glob.glob(os.path.join(out, "*.exe"))
    if done.returncode != 0 or len(made) != 1:
        raise Failure(f"cpack -G NSIS: expected one installer in {out}, found {made}:\n"
                      f"{done.stdout}{done.stderr}")
    print("ok: built", made[0], flush=True)
    return made[0]


def build_earlier_installer(args, out):
    """The installer as the earlier template made it, of this build's files, registered as
    the older version: what a person upgrading has installed."""
    template = os.path.join(out, "template")
    os.makedirs(template, exist_ok=True)
    shown = subprocess.run(["git", "-C", SOURCE, "show", EARLIER_TEMPLATE], capture_output=True)
    if shown.returncode != 0:
        raise Failure(f"git show {EARLIER_TEMPLATE} in {SOURCE}: the upgrade check builds the earlier "
                      f"installer from the git history, which must be there: "
                      + shown.stderr.decode("utf-8", "replace").strip())
    with open(os.path.join(template, "NSIS.template.in"), "wb") as f:
        f.write(shown.stdout)
    return build_installer(args, os.path.join(out, "installer"), OLDER_VERSION, template)


def build_other_uninstaller(out):
    """Another program's Uninstall.exe: an NSIS program whose version resource names
    another product and publisher, and which, run with /S, does nothing and succeeds.
    Returns its bytes."""
    folder = os.path.join(out, "other-uninstaller")
    os.makedirs(folder, exist_ok=True)
    script, made = os.path.join(folder, "other.nsi"), os.path.join(folder, "Uninstall.exe")
    with open(script, "w") as f:
        f.write(f"""Unicode true
OutFile "{made}"
RequestExecutionLevel user
VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Other Program"
VIAddVersionKey /LANG=1033 "CompanyName" "Someone else"
VIAddVersionKey /LANG=1033 "FileVersion" "1.0.0.0"
Section
SectionEnd
""")
    done = subprocess.run(["makensis", "-V2", script], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.isfile(made):
        raise Failure(f"makensis {script}: {done.stdout}{done.stderr}")
    with open(made, "rb") as f:
        return f.read()


def windows_path(wine, path):
    """The Windows name of a path under the prefix's drive_c."""
    return "C:\\" + os.path.relpath(path, os.path.join(wine.prefix, "drive_c")).replace("/", "\\")


def programs_folder(wine):
    return os.path.join(user_folder(wine), "AppData", "Local", "Programs", NAME)


def check_installed(wine, version, folder=None, others=()):
    """The files in folder (by default the user's programs folder; besides them only the
    names in others), the shortcut and the one uninstall registration; returns the
    installed program's path."""
    user = user_folder(wine)
    folder = folder or programs_folder(wine)
    ours = sorted(WINDOWS_FILES + ("Uninstall.exe",))
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else None
    expect(f"files in {os.path.relpath(folder, wine.prefix)}", present, sorted(ours + list(others)))
    shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                            NAME + ".lnk")
    if not os.path.isfile(shortcut):
        raise Failure(f"no Start-menu shortcut {os.path.relpath(shortcut, wine.prefix)}")
    with open(shortcut, "rb") as f:
        link = f.read()
    # The link names the program as its target and as its icon, in ANSI or UTF-16.
    target = windows_path(wine, os.path.join(folder, NAME + ".exe"))[2:].lower()
    link = link.lower()
    if target.encode("latin-1") not in link and target.encode("utf-16-le") not in link:
        raise Failure(f"the Start-menu shortcut does not point at ...{target}")
    print(f"ok: the Start-menu shortcut {NAME}.lnk points at ...{target}")

    keys = registry(wine)
    values = keys.get("user.reg:" + UNINSTALL_KEY)
    if values is None:
        raise Failure(f"no key HKCU\\{UNINSTALL_KEY}")
    entries = sorted(k for k, v in keys.items() if k.startswith("user.reg:" + UNINSTALLS + "\\")
                     and v.get("DisplayName") == NAME)
    expect(f"entries named {NAME} under HKCU\\{UNINSTALLS}", entries, ["user.reg:" + UNINSTALL_KEY])
    machine = [k for k in keys if k.startswith("system.reg:") and k.endswith("\\Uninstall\\" + NAME)]
    if machine:
        raise Failure(f"the installer wrote to the machine's registry: {machine}")
    location = values.get("InstallLocation", "")
    for name, wanted in (("DisplayName", NAME), ("DisplayVersion", version), ("Publisher", PUBLISHER),
                         ("DisplayIcon", location + "\\" + NAME + ".exe,0"),
                         ("UninstallString", f'"{location}\\Uninstall.exe"')):
        expect(f"HKCU\\...\\Uninstall\\{NAME} {name}", values.get(name), wanted)
    expect("InstallLocation", location.lower(), windows_path(wine, folder).lower())
    size = sum(os.path.getsize(os.path.join(folder, n)) for n in ours)
    estimated = values.get("EstimatedSize")
    if not isinstance(estimated, int) or abs(estimated - size / 1024) > 4:
        raise Failure(f"EstimatedSize: expected about {size / 1024:.0f} KiB (Zanterel's files), got {estimated!r}")
    print(f"ok: EstimatedSize {estimated} KiB for {size} bytes")
    return os.path.join(folder, NAME + ".exe")


def uninstaller(wine):
    """The uninstaller's Windows path from the user's Uninstall key, or None."""
    values = read_registry(os.path.join(wine.prefix, "user.reg")).get(UNINSTALL_KEY)
    if values is None:
        return None
    command = re.fullmatch(r'"([^"]+)"', values.get("UninstallString", ""))
    if not command:
        raise Failure(f"UninstallString: expected a quoted path, got {values.get('UninstallString')!r}")
    return command.group(1)


def check_window(args, wine, exe):
    """The end-to-end window check of test_zanterel_wine.py, on the installed program."""
    run_args = argparse.Namespace(exe=exe, probe=args.probe, out=args.out, check="window")
    with Session() as session:
        try:
            test_zanterel_wine.check_window(run_args, session, wine, 96)
        except (test_zanterel_wine.Failure, SessionError):
            for program in session.programs:
                print(f"--- output of {program.argv[-1]}:\n{program.output()}", file=sys.stderr)
            raise
        finally:
            for program in session.programs:
                program.stop()
            wine.wait_server()


def put_persons_file(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, PERSONS_FILE[0]), "wb") as f:
        f.write(PERSONS_FILE[1])


def check_left(wine, folder, names, after):
    """folder holds exactly names (the person's file as it was, when named)."""
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    expect(f"after {after}, the files in {os.path.relpath(folder, wine.prefix)}", present, sorted(names))
    if PERSONS_FILE[0] in names:
        with open(os.path.join(folder, PERSONS_FILE[0]), "rb") as f:
            if f.read() != PERSONS_FILE[1]:
                raise Failure(f"after {after}, the person's {PERSONS_FILE[0]} has changed")


def check_nothing_left(wine, files_before, keys_before):
    # An uninstaller cannot delete itself: it runs from a copy in the user's Temp
    # folder, which Windows deletes at the next restart. So restart.
    run_windows(wine, ["wineboot", "-r"], "a restart of Windows (wineboot -r)", 120)
    root = os.path.join(wine.prefix, "drive_c")
    new = files(wine) - files_before
    left_files = sorted(p for p in new if NAME.lower() in p.lower()
                        or not os.path.isdir(os.path.join(root, p)))
    # Keys Wine makes on its own as programs run are not the installer's.
    new_keys = set(registry(wine)) - keys_before
    left_keys = sorted(k for k in new_keys if NAME.lower() in k.lower())
    if left_files or left_keys:
        raise Failure(f"left after uninstalling and a restart: files {left_files}, registry keys {left_keys}")
    print(f"ok: after uninstalling and a restart no file and no registry key of {NAME}'s is left"
          + (f" (empty folders left: {', '.join(sorted(new))})" if new else ""))


def check_other_program(folder, after):
    """The other program's files are all there, byte for byte."""
    for name, data in OTHER_FILES.items():
        path = os.path.join(folder, name)
        found = open(path, "rb").read() if os.path.isfile(path) else None
        if found != data:
            raise Failure(f"after {after}, the other program's {name} is "
                          + ("gone" if found is None else f"changed ({len(found)} bytes, expected {len(data)})"))
    print(f"ok: after {after}, the other program's {', '.join(OTHER_FILES)} are as they were, byte for byte")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--arch", "--prefix", "--cpack", "--config", "--out", "--version", "--probe"):
        parser.add_argument(option, required=True)
    parser.add_argument("--other-copies", action="store_true",
                        help="also install into two folders in turn and over the earlier installer's copy")
    args = parser.parse_args()
    args.probe, args.out = os.path.abspath(args.probe), os.path.abspath(args.out)
    wine = Wine(args.arch, args.prefix)

    def install(installer, what, *options, status=0):
        run_windows(wine, ["Z:" + installer.replace("/", "\\"), "/S", *options], f"the installer {what}", 300,
                    status)

    def uninstall(what="the uninstaller with /S"):
        command = uninstaller(wine)
        if command:
            run_windows(wine, [command, "/S"], what, 300)

    def drive_c(folder):
        return os.path.join(wine.prefix, "drive_c", folder)

    def second_copy(installer):
        # Into A, then into B: A's copy goes, the person's file in its folder stays.
        first, second = (os.path.join(drive_c(f), NAME) for f in COPY_FOLDERS)
        install(installer, f"with /S /D=C:\\{COPY_FOLDERS[0]}", f"/D=C:\\{COPY_FOLDERS[0]}")
        check_installed(wine, args.version, first)
        kept = os.path.join(args.out, "first-copy")
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(first, kept)
        # A registered copy that cannot be removed stops the installation (NSIS's status
        # 2, aborted), before anything is installed: no copy is left unregistered. An
        # Uninstall.exe that is not Zanterel's (another program's, in a folder shared with
        # it) is never run: the other program's one, which would succeed, stays as it was.
        uninstall_exe = os.path.join(first, "Uninstall.exe")
        for why, content in (("its uninstaller is missing", None),
                             ("its Uninstall.exe is another program's", build_other_uninstaller(args.out)),
                             ("its uninstaller is broken", b"not a program")):
            os.remove(uninstall_exe)
            if content is not None:
                with open(uninstall_exe, "wb") as f:
                    f.write(content)
            install(installer, f"into {COPY_FOLDERS[1]} while the registered copy cannot be removed: {why}",
                    f"/D=C:\\{COPY_FOLDERS[1]}", status=2)
            if os.path.exists(second):
                raise Failure(f"the installation that stopped ({why}) made {os.path.relpath(second, wine.prefix)}")
            left = open(uninstall_exe, "rb").read() if os.path.exists(uninstall_exe) else None
            if left != content or not os.path.exists(os.path.join(first, WINDOWS_FILES[0])):
                raise Failure(f"the installation that stopped ({why}) changed the registered copy's files")
            print(f"ok: the installation stops when {why}, and leaves the registered copy as it was")
            shutil.copy(os.path.join(kept, "Uninstall.exe"), first)
        check_installed(wine, args.version, first)
        put_persons_file(first)
        install(installer, f"with /S /D=C:\\{COPY_FOLDERS[1]}", f"/D=C:\\{COPY_FOLDERS[1]}")
        check_installed(wine, args.version, second)
        check_left(wine, first, [PERSONS_FILE[0]], f"installing into {COPY_FOLDERS[1]}")
        # A copy left in A (as installers before this one left it) uninstalls itself only.
        shutil.copytree(kept, first, dirs_exist_ok=True)
        run_windows(wine, [windows_path(wine, os.path.join(first, "Uninstall.exe")), "/S"],
                    f"the uninstaller of the copy left in {COPY_FOLDERS[0]}", 300)
        check_left(wine, first, [PERSONS_FILE[0]], f"uninstalling the copy left in {COPY_FOLDERS[0]}")
        check_installed(wine, args.version, second)

    def upgrade_from_earlier(earlier, installer):
        # The earlier installer put its files into C:\Tools, beside the person's; an
        # upgrade (no /D: the folder comes from the registry) moves them to C:\Tools\Zanterel.
        tools = drive_c(TOOLS_FOLDER)
        put_persons_file(tools)
        install(earlier, f"of the earlier template with /S /D=C:\\{TOOLS_FOLDER}", f"/D=C:\\{TOOLS_FOLDER}")
        check_installed(wine, OLDER_VERSION, tools, [PERSONS_FILE[0]])
        install(installer, "over the earlier template's copy")
        check_installed(wine, args.version, os.path.join(tools, NAME))
        check_left(wine, tools, [NAME, PERSONS_FILE[0]], "upgrading from the earlier template's copy")

    def checks():
        require_tools("Xvfb", "xdotool", "xclip")
        wine.prepare()
        installer = build_installer(args, args.out)
        older = build_installer(args, os.path.join(args.out, "older"), OLDER_VERSION)
        if args.other_copies:
            earlier = build_earlier_installer(args, os.path.join(args.out, "earlier"))
        # The prefix is shared: a run that failed half-way may have left an installation.
        if uninstaller(wine):
            print("removing the installation an earlier run left", flush=True)
            uninstall()
        other = drive_c(OTHER_FOLDER)
        for folder in (OTHER_FOLDER, TOOLS_FOLDER) + COPY_FOLDERS:
            shutil.rmtree(drive_c(folder), ignore_errors=True)
        files_before, keys_before = files(wine), set(registry(wine))
        install(older, f"of version {OLDER_VERSION} with /S")
        check_installed(wine, OLDER_VERSION)
        try:
            install(installer, "over the older version")
            check_installed(wine, args.version)
            install(installer, "over the same version")
            exe = check_installed(wine, args.version)
            check_window(args, wine, exe)
        finally:
            # Uninstalls also after a failure, so that the prefix stays clean for the
            # tests after this one.
            uninstall()

        os.makedirs(other)
        for name, data in OTHER_FILES.items():
            with open(os.path.join(other, name), "wb") as f:
                f.write(data)
        try:
            install(installer, f"with /S /D=C:\\{OTHER_FOLDER}", f"/D=C:\\{OTHER_FOLDER}")
            check_installed(wine, args.version, os.path.join(other, NAME))
            check_other_program(other, "installing")
        finally:
            uninstall()
        check_other_program(other, "uninstalling")
        if os.path.exists(os.path.join(other, NAME)):
            raise Failure(f"uninstalling left {OTHER_FOLDER}\\{NAME}: {os.listdir(os.path.join(other, NAME))}")
        print(f"ok: uninstalling removed {OTHER_FOLDER}\\{NAME} and nothing else")
        shutil.rmtree(other)

        if args.other_copies:
            try:
                second_copy(installer)
            finally:
                uninstall()
            check_left(wine, drive_c(COPY_FOLDERS[1]), [], "uninstalling")
            try:
                upgrade_from_earlier(earlier, installer)
            finally:
                uninstall()
            check_left(wine, drive_c(TOOLS_FOLDER), [PERSONS_FILE[0]], "uninstalling")
            for folder in (TOOLS_FOLDER,) + COPY_FOLDERS:
                shutil.rmtree(drive_c(folder))
        check_nothing_left(wine, files_before, keys_before)
    return exit_status(args.arch, checks, (Failure, SessionError))


if __name__ == "__main__":
    sys.exit(main())
