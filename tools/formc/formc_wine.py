#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the Windows build's executables under Wine on this Linux machine:
`formc preview --windows` runs the Windows preview through it (installed
beside formc as formc-wine), and the Windows builds' tests run everything
through it (tests/e2e/windows/wine.py).

A prefix is made on first use, in a folder the runner creates, and reused.
A prefix folder that is already there and was not made here is used as it is
when it is a Wine prefix, and refused otherwise: the runner deletes only a
prefix it began itself and did not finish. x86-64 executables run under 64-bit Wine. i686 ones run
under 32-bit Wine, and since this machine's kernel cannot run 32-bit x86 code,
32-bit Wine itself runs under qemu-user's i386 emulation, registered with the
kernel's binfmt_misc.

    formc-wine prepare --arch ARCH --prefix DIR
    formc-wine run --arch ARCH --prefix DIR [--display D] [--timeout S] -- EXE [ARG...]

`run` exits with the program's exit status; both exit 1, saying why, when
Wine is missing or fails.
"""

import argparse
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The marks a prefix this runner makes holds: MAKING from before Wine writes
# into the new folder until READY says the prefix is whole. Only a folder
# holding MAKING is ever deleted, to be made again.
MAKING = "zanterel-prefix-making"
READY = "zanterel-prefix-ready"

# Recognises i386 ELF executables and hands them to qemu-i386.
QEMU_I386_RULE = (r":qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00"
                  r":\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff"
                  r":/usr/bin/qemu-i386:")
BINFMT = "/proc/sys/fs/binfmt_misc"

ARCHES = {
    # wine loader, WINEARCH, whether it runs emulated, seconds to make a prefix
    "x86_64": ("/usr/lib/wine/wine64", "win64", False, 600),
    "i686": ("/usr/lib/wine/wine", "win32", True, 600),
}


class Unavailable(Exception):
    """This machine cannot run Wine for the architecture; says why."""


class WineError(Exception):
    """Wine did not do what was asked."""


def log(message):
    print("wine:", message, file=sys.stderr, flush=True)


def ensure_i386_emulation():
    """Makes sure the kernel hands i386 executables to qemu-i386; raises
    Unavailable saying why it cannot."""
    if not os.path.exists("/usr/bin/qemu-i386"):
        raise Unavailable("qemu-i386 is missing (Debian package qemu-user)")
    if not os.path.exists(BINFMT + "/register"):
        done = subprocess.run(["mount", "-t", "binfmt_misc", "binfmt_misc", BINFMT], capture_output=True, text=True)
        if done.returncode != 0:
            raise Unavailable("binfmt_misc is not mounted, and mounting it was refused: " + done.stderr.strip())
    entry = BINFMT + "/qemu-i386"
    if not os.path.exists(entry):
        try:
            with open(BINFMT + "/register", "w") as register:
                register.write(QEMU_I386_RULE)
        except OSError as e:
            raise Unavailable(f"the kernel refused to register qemu-i386 with binfmt_misc: {e}")
    with open(entry) as f:
        if f.readline().strip() != "enabled":
            raise Unavailable("the binfmt_misc entry qemu-i386 is disabled")


class Wine:
    """Wine for one architecture, in one prefix."""

    def __init__(self, arch, prefix):
        if arch not in ARCHES:
            raise WineError(f"unknown architecture {arch!r}; expected one of {', '.join(ARCHES)}")
        self.arch = arch
        self.prefix = os.path.abspath(prefix)
        self.loader, self.winearch, self.emulated, self.make_timeout = ARCHES[arch]
        # How many times longer everything takes under emulation: what
        # waits allow for.
        self.slowness = 5 if self.emulated else 1

    def env(self, display=None):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY" and not k.startswith("WINE")}
        env.update(WINEPREFIX=self.prefix, WINEARCH=self.winearch, WINEDEBUG="-all",
                   # Wine asks to install nothing (Mono, Gecko).
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        if self.emulated:
            # Without the reservation Wine cannot map its shared user data
            # under qemu.
            env["QEMU_RESERVED_VA"] = "0xf7000000"
        if display:
            env["DISPLAY"] = display
        return env

    def check_available(self):
        if not os.path.exists(self.loader):
            raise Unavailable(f"{self.loader} is missing (Debian packages wine, wine64, wine32:i386)")
        if self.emulated:
            ensure_i386_emulation()

    def _run_quietly(self, argv, timeout, display=None):
        done = subprocess.run([self.loader] + argv, env=self.env(display), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout)
        if done.returncode != 0:
            raise WineError(f"wine {' '.join(argv)} failed with status {done.returncode}: "
                            + done.stderr.decode("utf-8", "replace").strip())

    def wait_server(self, timeout=120):
        """Waits until every Wine process of the prefix has ended."""
        subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=self.env(), timeout=timeout * self.slowness)

    def stop_server(self):
        """Ends every Wine process of the prefix and its server."""
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=self.env(), capture_output=True)
        self.wait_server()

    def set_registry(self, keys):
        """Sets registry values: {key path: {name: dword}}."""
        lines = ["REGEDIT4", ""]
        for key, values in keys.items():
            lines.append(f"[{key}]")
            lines += [f'"{name}"=dword:{value:08x}' for name, value in values.items()]
            lines.append("")
        with tempfile.NamedTemporaryFile("w", suffix=".reg", dir=self.prefix, delete=False) as f:
            f.write("\r\n".join(lines))
        try:
            self._run_quietly(["regedit", "/S", "Z:" + f.name.replace("/", "\\")], timeout=120 * self.slowness)
        finally:
            os.unlink(f.name)

    def set_dpi(self, dpi):
        """The DPI Wine reports for the screen, from the next program on."""
        self.set_registry({r"HKEY_CURRENT_USER\Control Panel\Desktop": {"LogPixels": dpi}})

    def _whole(self):
        system = os.path.join(self.prefix, "drive_c", "windows", "system32")
        return all(os.path.exists(p) for p in (os.path.join(self.prefix, "system.reg"),
                                               os.path.join(system, "kernel32.dll"),
                                               os.path.join(system, "explorer.exe")))

    def prepare(self):
        """Makes the prefix unless it is there. A folder that is already there
        is used as it is when it is a whole Wine prefix, made again when it is
        one this runner made and did not finish (its MAKING mark says so), and
        otherwise refused: nothing in it is touched."""
        self.check_available()
        parent = os.path.dirname(self.prefix)
        os.makedirs(parent, exist_ok=True)
        lock = os.open(parent, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX)  # tests that start together make it once
            if os.path.isfile(os.path.join(self.prefix, READY)):
                return
            if os.path.lexists(self.prefix):
                if not os.path.islink(self.prefix) and os.path.isfile(os.path.join(self.prefix, MAKING)):
                    log(f"making again the prefix {self.prefix}, which an interrupted run left half made")
                    shutil.rmtree(self.prefix)
                elif self._whole():
                    return  # a person's own prefix, used as it is
                else:
                    raise WineError(f"{self.prefix} is not a Wine prefix, nor one this runner began; it is left as "
                                    "it is. Name a Wine prefix, or a folder that does not exist yet")
            self._make()
        finally:
            os.close(lock)

    def _make(self):
        """Makes the prefix in a new folder, marked as begun before Wine
        writes anything into it."""
        log(f"making the {self.arch} prefix {self.prefix}" + (" under qemu-i386" if self.emulated else ""))
        start = time.monotonic()
        os.mkdir(self.prefix)
        with open(os.path.join(self.prefix, MAKING), "w") as f:
            f.write("a Wine prefix this runner began; made again when found unfinished\n")
        # A 64-bit prefix gets its 32-bit side too, under emulation where
        # it is registered: seconds with qemu-user 10. Switching the
        # emulation off meanwhile would change the whole machine, and a
        # 32-bit run at the same time would report itself skipped.
        try:
            self._run_quietly(["wineboot", "-i"], timeout=self.make_timeout)
        except WineError as e:
            # wineboot may report a failure of one of its steps though
            # the prefix is made: the prefix itself says whether it is
            # whole.
            if not self._whole():
                raise
            log(f"wineboot reported a failure, but the prefix is whole ({e})")
        self.set_registry({
            # A crashing program ends; no dialog waits for a click.
            r"HKEY_CURRENT_USER\Software\Wine\WineDbg": {"ShowCrashDialog": 0},
            r"HKEY_CURRENT_USER\Control Panel\Desktop": {"LogPixels": 96},
        })
        self.wait_server()
        with open(os.path.join(self.prefix, READY), "w") as f:
            f.write(f"made in {time.monotonic() - start:.1f} s\n")
        os.unlink(os.path.join(self.prefix, MAKING))
        log(f"made the {self.arch} prefix in {time.monotonic() - start:.1f} s")

    def start(self, argv, display, **popen):
        """Starts a Windows program; returns the Popen."""
        return subprocess.Popen([self.loader] + argv, env=self.env(display), stdin=subprocess.DEVNULL, **popen)


def run_program(wine, program, display=None, timeout=None):
    """Runs a Windows program in the prepared prefix, on display when given,
    copying its output; returns its exit status."""
    process = wine.start(program, display, stdout=subprocess.PIPE)
    # Windows programs end their lines with "\r\n"; whoever reads this
    # output (CTest's test discovery) expects "\n".
    for line in process.stdout:
        sys.stdout.buffer.write(line.replace(b"\r\n", b"\n"))
    sys.stdout.flush()
    return process.wait(timeout)


def command_line(description):
    """The parser of the commands; returns it and the run command's, to
    which a caller may add options."""
    parser = argparse.ArgumentParser(description=description)
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("prepare", "run"):
        p = sub.add_parser(name)
        p.add_argument("--arch", required=True, choices=sorted(ARCHES))
        p.add_argument("--prefix", required=True)
        if name == "run":
            p.add_argument("--display", help="on this X display (formc preview --windows: the person's)")
            p.add_argument("--timeout", type=float, default=None)
            p.add_argument("program", nargs=argparse.REMAINDER)
    return parser, p


def parse(parser, argv):
    args = parser.parse_args(argv)
    if args.command == "run":
        if args.program[:1] == ["--"]:
            args.program = args.program[1:]
        if not args.program:
            parser.error("run: name the program after --")
    return args


def main(argv=None):
    parser, _ = command_line(__doc__.split("\n\n")[0])
    args = parse(parser, argv)
    try:
        wine = Wine(args.arch, args.prefix)
        wine.prepare()
        return 0 if args.command == "prepare" else run_program(wine, args.program, args.display, args.timeout)
    except Unavailable as e:
        print(f"formc-wine: {args.arch} Windows programs cannot run on this machine: {e}", file=sys.stderr)
    except (WineError, subprocess.TimeoutExpired, OSError) as e:
        print(f"formc-wine: {e}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
