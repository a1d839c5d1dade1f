#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Start-up benchmark: how long a program takes from its start until its window
"Form1" is on screen and painted, and how much memory it uses at its peak.

Measured from outside the program, which is run unchanged: this X client
starts a private Xvfb, watches its root window for new windows
(SubstructureNotify), and when a window titled "Form1" is mapped it looks at
the screen where the window stands each time the DAMAGE extension says
something was drawn (and every 20 ms besides) until the window is painted:
mostly not black, the root's colour, and holding a white area the size of the
memo. The screen, not the window, because a toolkit may draw in windows of its
own inside it. Then
it reads the process's peak resident memory (VmHWM), closes the window as a
window manager does (WM_DELETE_WINDOW) and waits for the process to end.

The programs run interleaved, A B C, B C A, C A B, ..., after unrecorded
warm-up runs, so that slow drifts of the machine fall on all of them alike. Each is compared
with the baseline pair by pair: the ratio of round i is A_i / baseline_i.

    startup.py --runs 20 --baseline qt zanterel=build/zanterel qt=build/baseline_qt
"""

import argparse
import os
import random
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, Xatom, display, error
from Xlib.ext import damage
from Xlib.protocol import event as xevent

TITLE = "Form1"
MEMO_AREA = 137 * 65  # the memo's size in pixels at scale 1


class BenchError(Exception):
    pass


class TXvfb:
    """A private X server, with a black root so an unpainted window shows."""

    def __init__(self):
        if shutil.which("Xvfb") is None:
            raise BenchError("Xvfb is not installed (Debian package xvfb)")
        # A display number of its own, away from the low ones other X servers
        # on this machine take; another try if a server comes up there first.
        for _ in range(5):
            number = random.randrange(200, 1000)
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            if self.start(number):
                return
        raise BenchError("Xvfb did not start on any of five display numbers")

    def start(self, number):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             "-noreset", "-br", "+extension", "DAMAGE"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        # The server writes the number, then a line end, and ends itself if
        # the pipe is closed before both are written.
        answer = b""
        deadline = time.monotonic() + 20
        while not answer.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_fd], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_fd, 16) if ready else b""
            if not chunk:
                break
            answer += chunk
        os.close(read_fd)
        answer = answer.strip()
        if answer != str(number).encode():
            self.stop()
            return False
        self.name = f":{number}"
        return True

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class TRun:
    def __init__(self, name):
        self.name = name
        self.map_ms = None
        self.frame_ms = None
        self.hwm_kib = None
        self.cpu_ms = None
        self.exit_code = None
        self.error = None


class TWatcher:
    """The X client that sees windows appear and judges when they are painted."""

    def __init__(self, display_name):
        self.display = display.Display(display_name)
        # Windows come and go under the watcher: a window, or the damage object
        # that went with it, may be gone by the time a request reaches it.
        self.display.set_error_handler(self.on_error)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.has_damage = self.display.has_extension("DAMAGE")
        if self.has_damage:
            # Damage on the root reports drawing in every window on the screen.
            self.display.damage_query_version()
            self.damage_event = self.display.extension_event.DamageNotify
            self.root.damage_create(damage.DamageReportNonEmpty)
        self.wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.display.intern_atom("WM_DELETE_WINDOW")
        self.net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.display.sync()

    @staticmethod
    def on_error(err, request):
        if isinstance(err, (error.BadWindow, error.BadDrawable, error.BadMatch, damage.BadDamageError)):
            return
        print(f"X error: {err}", file=sys.stderr)

    def title(self, window):
        try:
            prop = window.get_full_property(self.net_wm_name, X.AnyPropertyType)
            if prop is not None and prop.value:
                value = prop.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            name = window.get_wm_name()
            return name.decode("latin-1") if isinstance(name, bytes) else name
        except error.XError:
            return None

    def pixels(self, window):
        """The width, height and 32-bit BGRX pixels of the screen where the
        window stands, or None."""
        try:
            geometry = window.get_geometry()
            origin = window.translate_coords(self.root, 0, 0)
            image = self.root.get_image(-origin.x, -origin.y, geometry.width, geometry.height, X.ZPixmap,
                                        0xFFFFFFFF)
        except error.XError:
            return None
        data = image.data
        if isinstance(data, str):
            data = data.encode("latin-1")
        if geometry.width * geometry.height == 0 or len(data) < 4 * geometry.width * geometry.height:
            return None
        return geometry.width, geometry.height, data

    @staticmethod
    def painted(shot):
        """True when the pixels show a painted form with its memo."""
        if shot is None:
            return False
        width, height, data = shot
        count = width * height
        # The fourth byte of a pixel is not colour, and need not be the same
        # all over (Direct2D under Wine leaves alpha in it): cleared, so that
        # only whole, aligned pixels can match below.
        pixels = bytearray(data[: 4 * count])
        pixels[3::4] = bytes(count)
        black = pixels.count(b"\x00\x00\x00\x00")
        white = pixels.count(b"\xff\xff\xff\x00")
        return black < count // 10 and white >= MEMO_AREA * 8 // 10

    def close(self, window):
        message = xevent.ClientMessage(window=window, client_type=self.wm_protocols,
                                       data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        self.display.flush()

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def measure(self, name, command, env, timeout, settle, snapshot=None):
        """Starts command, waits for its painted Form1, closes it: one TRun."""
        run = TRun(name)
        self.drain()
        target = None
        mapped = []
        last_look = 0.0
        start = time.perf_counter()
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            fd = self.display.fileno()
            deadline = start + timeout
            while run.frame_ms is None:
                now = time.perf_counter()
                if now > deadline:
                    raise BenchError(f"{name}: no painted window '{TITLE}' within {timeout:.0f} s")
                if process.poll() is not None:
                    raise BenchError(f"{name}: exited with status {process.returncode} before its window was painted")
                wait = 0.005 if target is not None else 0.02
                if not self.display.pending_events():
                    select.select([fd], [], [], wait)
                check = False
                while self.display.pending_events():
                    ev = self.display.next_event()
                    if ev.type == X.MapNotify and target is None:
                        mapped.append(ev.window)
                        if self.title(ev.window) == TITLE:
                            target = ev.window
                            run.map_ms = (time.perf_counter() - start) * 1000
                            check = True
                    elif ev.type == X.UnmapNotify and ev.window in mapped:
                        mapped.remove(ev.window)
                    elif self.has_damage and ev.type == self.damage_event:
                        self.display.damage_subtract(ev.damage)  # to hear of the next drawing
                        check = target is not None
                if target is None:
                    # A title may come after the window is mapped.
                    if mapped and time.perf_counter() - last_look > 0.02:
                        last_look = time.perf_counter()
                        target = next((w for w in mapped if self.title(w) == TITLE), None)
                        if target is not None:
                            run.map_ms = (last_look - start) * 1000
                    continue
                seen = time.perf_counter()
                # Without a damage report (no DAMAGE extension), look now and
                # then anyway. Looking costs CPU the program may need, hence rarely.
                if check or seen - last_look > 0.02:
                    last_look = seen
                    shot = self.pixels(target)
                    if self.painted(shot):
                        run.frame_ms = (seen - start) * 1000
                        run.cpu_ms = cpu_ms(process.pid)
                        if snapshot:
                            write_ppm(f"{snapshot}/{name}.ppm", shot)
            time.sleep(settle)
            run.hwm_kib = peak_rss_kib(process.pid)
            self.close(target)
            run.exit_code = process.wait(timeout)
            if run.exit_code != 0:
                raise BenchError(f"{name}: exit status {run.exit_code} after a polite close")
        except (BenchError, subprocess.TimeoutExpired, error.XError) as e:
            run.error = str(e)
            stop_group(process)
        finally:
            self.display.sync()
        return run


def write_ppm(path, shot):
    width, height, data = shot
    rgb = bytearray(width * height * 3)
    rgb[0::3] = data[2::4][: width * height]
    rgb[1::3] = data[1::4][: width * height]
    rgb[2::3] = data[0::4][: width * height]
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(rgb))


def cpu_ms(pid):
    """The CPU time all the process's threads have run so far, in ms."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return total / 1e6


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def stop_group(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def summarise(names, baseline, runs, out):
    """Prints the table: one row per program, ratios pair by pair."""
    by_name = {n: [r for r in runs if r.name == n] for n in names}
    base = by_name[baseline]
    out.write("| program | runs | first frame, median (ms) | IQR (ms) | min-max (ms) | mapped, median (ms) "
              "| CPU until first frame, median (ms) | peak RSS, median (MiB) "
              "| time / baseline, median of pairs (IQR) | CPU / baseline, median of pairs "
              "| RSS - baseline, median (MiB) |\n")
    out.write("|---|---|---|---|---|---|---|---|---|---|---|\n")
    for n in names:
        rs = by_name[n]
        ok = [r for r in rs if r.error is None]
        failed = len(rs) - len(ok)
        if not ok:
            out.write(f"| {n} | 0 of {len(rs)} | - | - | - | - | - | - | - | - | - |\n")
            continue
        frames = [r.frame_ms for r in ok]
        maps = [r.map_ms for r in ok]
        rss = [r.hwm_kib / 1024 for r in ok if r.hwm_kib is not None]
        cpu = [r.cpu_ms for r in ok if r.cpu_ms is not None]
        q1, q3 = quartiles(frames)
        pairs = [(a, b) for a, b in zip(rs, base) if a.error is None and b.error is None]
        if n == baseline:
            ratio = cpu_ratio = "1 (baseline)"
            rss_diff = "-"
        elif pairs:
            ratios = [a.frame_ms / b.frame_ms for a, b in pairs]
            r1, r3 = quartiles(ratios)
            ratio = f"{statistics.median(ratios):.3f} ({r1:.3f}-{r3:.3f})"
            cpu_ratios = [a.cpu_ms / b.cpu_ms for a, b in pairs if a.cpu_ms and b.cpu_ms]
            cpu_ratio = f"{statistics.median(cpu_ratios):.3f}" if cpu_ratios else "-"
            diffs = [(a.hwm_kib - b.hwm_kib) / 1024 for a, b in pairs if a.hwm_kib and b.hwm_kib]
            rss_diff = f"{statistics.median(diffs):+.2f}" if diffs else "-"
        else:
            ratio = cpu_ratio = rss_diff = "-"
        count = f"{len(ok)}" + (f" ({failed} failed)" if failed else "")
        cpu_text = f"{statistics.median(cpu):.1f}" if cpu else "-"
        out.write(f"| {n} | {count} | {statistics.median(frames):.1f} | {q1:.1f}-{q3:.1f} | "
                  f"{min(frames):.1f}-{max(frames):.1f} | {statistics.median(maps):.1f} | {cpu_text} | "
                  f"{statistics.median(rss):.1f} | {ratio} | {cpu_ratio} | {rss_diff} |\n")
    for r in runs:
        if r.error:
            out.write(f"failed: {r.error}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", metavar="NAME=COMMAND",
                        help="a program to measure; COMMAND is split like a shell would")
    parser.add_argument("--baseline", required=True, help="the NAME the others are compared with")
    parser.add_argument("--runs", type=int, default=20, help="recorded runs of each program")
    parser.add_argument("--warmup", type=int, default=2, help="unrecorded runs of each program first")
    parser.add_argument("--timeout", type=float, default=30, help="seconds a run may take")
    parser.add_argument("--settle", type=float, default=0.1,
                        help="seconds between the first frame and reading the peak memory")
    parser.add_argument("--keep-alive", metavar="COMMAND",
                        help="a command kept running during the benchmark (Wine's services stay up with it)")
    parser.add_argument("--title", default="", help="a heading printed above the table")
    parser.add_argument("--snapshot", metavar="DIR",
                        help="writes each program's window as it was judged painted to DIR/NAME.ppm")
    args = parser.parse_args()

    programs = []
    for spec in args.programs:
        name, sep, command = spec.partition("=")
        if not sep or not command:
            parser.error(f"expected NAME=COMMAND, found {spec!r}")
        programs.append((name, shlex.split(command)))
    names = [n for n, _ in programs]
    if args.baseline not in names:
        parser.error(f"the baseline {args.baseline!r} is not among the programs")

    xvfb = TXvfb()
    keep_alive = None
    try:
        env = dict(os.environ, DISPLAY=xvfb.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        watcher = TWatcher(xvfb.name)
        if args.keep_alive:
            keep_alive = subprocess.Popen(shlex.split(args.keep_alive), env=env, stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True)
        runs = []
        total = args.warmup + args.runs
        for i in range(total):
            # Each round starts with the next program, so none is always the
            # one that runs first, or right after a given other.
            shift = i % len(programs)
            for name, command in programs[shift:] + programs[:shift]:
                run = watcher.measure(name, command, env, args.timeout, args.settle, args.snapshot)
                if run.error:
                    print(f"  {run.error}", file=sys.stderr)
                if i >= args.warmup:
                    runs.append(run)
            print(f"  round {i + 1} of {total}" + (" (warm-up)" if i < args.warmup else ""), file=sys.stderr)
        if args.title:
            print(f"\n{args.title}\n")
        summarise(names, args.baseline, runs, sys.stdout)
        failed = [r for r in runs if r.error]
        return 1 if len(failed) * 2 > len(runs) else 0
    finally:
        if keep_alive is not None:
            stop_group(keep_alive)
        xvfb.stop()


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BenchError as e:
        print(f"startup.py: error: {e}", file=sys.stderr)
        sys.exit(2)
