# SPDX-License-Identifier: MIT
"""A program on a private X server, driven the way a person would drive it.

Starts Xvfb on a free display (no window manager, or openbox when asked),
runs a program on it,
finds its windows by title, reads their place, size and pixels, saves PNG
screenshots, and closes windows politely with WM_DELETE_WINDOW.

Run as a script it shows a program once: `xsession.py show EXE --screenshot
FILE` starts the program, waits for its window, writes the screenshot, closes
the window and exits with the program's own exit status.
"""

import argparse
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

try:
    from Xlib import X, Xatom
    from Xlib import display as xdisplay
    from Xlib import error as xerror
    from Xlib.protocol import event as xevent
except ImportError:
    sys.exit("python3-xlib is missing: install the Debian package python3-xlib "
             "and run this with /usr/bin/python3")


class SessionError(Exception):
    """Something on the X server did not happen as expected."""


def wait_for(what, probe, timeout, interval=0.1):
    """Calls probe until it returns a true value, and returns that value.
    Raises SessionError naming `what` once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise SessionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def require_tools(*names):
    """Raises SessionError listing every named program missing from PATH."""
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise SessionError("missing programs: " + ", ".join(missing) +
                           " (Debian packages xvfb, xdotool, xclip)")


class Image:
    """An RGB screenshot: width x height pixels, 3 bytes each, rows top first."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def most_common_colour(self):
        counts = {}
        for i in range(0, len(self.rgb), 3):
            c = bytes(self.rgb[i:i + 3])
            counts[c] = counts.get(c, 0) + 1
        return tuple(max(counts, key=counts.get))

    def bounds_of_other_than(self, colour):
        """The (x, y, width, height) box round every pixel not of colour, or None."""
        colour = bytes(colour)
        xs, ys = [], []
        for y in range(self.height):
            row = self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
            hits = [x for x in range(self.width) if row[x * 3:x * 3 + 3] != colour]
            if hits:
                xs += (hits[0], hits[-1])
                ys.append(y)
        if not ys:
            return None
        return min(xs), ys[0], max(xs) - min(xs) + 1, ys[-1] - ys[0] + 1

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        stride = self.width * 3
        raw = b"".join(b"\0" + bytes(self.rgb[y * stride:(y + 1) * stride]) for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Program:
    """A program started on the session's display; its output goes to files."""

    def __init__(self, argv, env):
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        self.argv = argv
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._out, stderr=self._err)

    def running(self):
        return self.process.poll() is None

    def output(self):
        """What the program wrote so far, stdout then stderr, as text."""
        text = []
        for f in (self._out, self._err):
            f.seek(0)
            text.append(f.read().decode("utf-8", "replace"))
        return "".join(text)

    def wait_exit(self, timeout):
        """Waits for the program to end by itself; returns its exit status."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise SessionError(f"{self.argv[0]} was still running {timeout:g} s after it was asked to close")

    def stop(self):
        """Kills the program if it still runs (clean-up after a failure)."""
        if self.running():
            self.process.kill()
            self.process.wait()


def client_env(**display):
    """The environment of a program under test: no display, scaling or
    platform choice inherited from the caller, then display's variables."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("QT_")}
    # A sanitizer build reports leaks in system libraries that are not ours.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
    env.update(display)
    return env


class Session:
    """An Xvfb server of its own on a free display number; with
    window_manager=True, openbox manages its windows."""

    def __init__(self, width=1920, height=1080, window_manager=False):
        require_tools("Xvfb", *(["openbox"] if window_manager else []))
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            piece = os.read(read_end, 16)
            if not piece:
                break
            number += piece
        os.close(read_end)
        if not number.strip().isdigit():
            self.server.kill()
            message = self.server.communicate()[1].decode("utf-8", "replace")
            raise SessionError("Xvfb did not start: " + (message.strip() or "it named no display"))
        self.name = ":" + number.decode().strip()
        # Qt wants a private runtime directory and complains on stderr without one.
        self.runtime_dir = tempfile.mkdtemp(prefix="zanterel-xdg-")
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root
        self.programs = []
        self.window_manager = None
        if window_manager:
            self._start_window_manager()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _start_window_manager(self):
        """Starts openbox with its default settings (a config folder of its
        own, so the caller's never counts) and waits until it manages the
        screen: it names itself on the root window."""
        config = os.path.join(self.runtime_dir, "config")
        os.makedirs(config)
        self.window_manager = Program(["openbox", "--sm-disable"], self.env(XDG_CONFIG_HOME=config))
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")

        def managing():
            if not self.window_manager.running():
                raise SessionError("openbox ended at start:\n" + self.window_manager.output())
            return self.root.get_full_property(check, Xatom.WINDOW) is not None
        wait_for("openbox to manage the screen", managing, 30)

    def close(self):
        for p in self.programs:
            p.stop()
        if self.window_manager is not None:
            self.window_manager.stop()
        self.x.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)
        self.server.terminate()
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()

    def env(self, **extra):
        """The environment of a client on this display: X11 only, plus extra."""
        return client_env(**{"DISPLAY": self.name, "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": self.runtime_dir,
                             **extra})

    def start(self, argv, **extra_env):
        program = Program(argv, self.env(**extra_env))
        self.programs.append(program)
        return program

    def click(self, x, y, clicks=1, timeout=20):
        """Moves the pointer to (x, y) on the screen and clicks the left
        button clicks times. xdotool's --sync waits for the pointer to move,
        and would wait out its own 15 s limit were it already there: the
        pointer first goes one pixel away."""
        self.run_tool("xdotool", "mousemove", str(x + 1), str(y + 1), "mousemove", "--sync", str(x), str(y),
                      "click", "--repeat", str(clicks), "--delay", "80", "1", timeout=timeout)

    def _top_level(self, window):
        """The child of the root window that holds window (under a window
        manager, its frame)."""
        while True:
            parent = window.query_tree().parent
            if parent is None or parent.id in (0, self.root.id):
                return window
            window = parent

    def keyboard_owner(self):
        """The top-level window that keys typed now go to: the one holding
        the X server's input focus or, when the focus follows the pointer
        (PointerRoot, or the root window), the one under the pointer. None
        when keys go nowhere."""
        focus = self.x.get_input_focus().focus
        if isinstance(focus, int):  # X.NONE or X.PointerRoot
            focus = self.root if focus == X.PointerRoot else None
        if focus is None:
            return None
        if focus.id == self.root.id:
            under = self.root.query_pointer().child
            return under if under else None
        try:
            return self._top_level(focus)
        except xerror.XError:
            return None  # gone while we looked

    def describe(self, window):
        if window is None:
            return "no window"
        try:
            return f"the window {self._title(window)!r} (0x{window.id:x})"
        except xerror.XError:
            return f"a window gone since (0x{window.id:x})"

    def wait_keyboard(self, window, timeout=30):
        """Waits until keys typed now go to window (the window manager or the
        program gives the focus in its own time, and without one the focus
        follows the pointer). Once they do, the program reads its focus
        change before any key typed after it: both come on its one
        connection, in order. Raises SessionError naming where keys go."""
        want = self._top_level(window).id
        owner = [None]

        def probe():
            owner[0] = self.keyboard_owner()
            return owner[0] is not None and owner[0].id == want
        try:
            wait_for(f"{self.describe(window)} to have the keyboard", probe, timeout)
        except SessionError as e:
            raise SessionError(f"{e}: keys typed go to {self.describe(owner[0])}")

    def run_tool(self, *argv, timeout=20):
        """Runs a command-line X tool on this display; returns its stdout."""
        done = subprocess.run(argv, env=self.env(), capture_output=True, timeout=timeout)
        if done.returncode != 0:
            raise SessionError(f"{' '.join(argv)} failed ({done.returncode}): "
                               + done.stderr.decode("utf-8", "replace").strip())
        return done.stdout.decode("utf-8", "replace")

    def clipboard_text(self, timeout=5):
        """The clipboard's text, or None when none can be read now."""
        try:
            return self.run_tool("xclip", "-o", "-selection", "clipboard", timeout=timeout)
        except (SessionError, subprocess.TimeoutExpired):
            return None

    def offer_clipboard(self, text, timeout=15):
        """Puts text on the clipboard as another program does: an xclip in the
        background owns it until a program copies something."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"), env=self.env(),
                       stdout=subprocess.DEVNULL, check=True, timeout=30)
        wait_for("xclip to own the clipboard", lambda: self.clipboard_text(timeout=30) == text, timeout, interval=0.3)

    def _title(self, window):
        utf8 = self.x.intern_atom("UTF8_STRING")
        prop = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), utf8)
        if prop is not None:
            return prop.value.decode("utf-8", "replace") if isinstance(prop.value, bytes) else str(prop.value)
        name = window.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else name

    def find_window(self, title):
        """The mapped top-level window titled title, or None. Under a window
        manager, the windows it manages (each inside a frame of its own)."""
        windows = self.root.query_tree().children
        if self.window_manager is not None:
            listed = self.root.get_full_property(self.x.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
            windows = [self.x.create_resource_object("window", w) for w in (listed.value if listed else [])]
        for window in windows:
            try:
                if window.get_attributes().map_state == X.IsViewable and self._title(window) == title:
                    return window
            except xerror.XError:
                continue  # gone while we looked
        return None

    def wait_window(self, title, program, timeout=30):
        """Waits until program maps a window titled title; returns it."""
        def probe():
            if not program.running():
                raise SessionError(f"{program.argv[0]} ended with status {program.process.returncode} "
                                   f"before a window titled {title!r} appeared:\n{program.output()}")
            return self.find_window(title)
        return wait_for(f"a window titled {title!r}", probe, timeout)

    def geometry(self, window):
        """(x, y, width, height) of the window's inside, in screen pixels."""
        g = window.get_geometry()
        at = self.root.translate_coords(window, 0, 0)
        return at.x, at.y, g.width, g.height

    def screenshot(self, x, y, width, height):
        """The screen's pixels in that rectangle."""
        reply = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = reply.data
        bytes_per_pixel = len(data) // (width * height)
        if bytes_per_pixel != 4:
            raise SessionError(f"unexpected screen format: {bytes_per_pixel} bytes per pixel")
        rgb = bytearray(width * height * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        return Image(width, height, rgb)

    def window_screenshot(self, window):
        x, y, w, h = self.geometry(window)
        return self.screenshot(x, y, w, h)

    def close_politely(self, window):
        """Asks the window to close, as a window manager's close button does."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        if delete not in (window.get_wm_protocols() or []):
            raise SessionError("the window does not take part in WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.flush()

    def frame(self, window):
        """(x, y, width, height) on the screen of the frame a window manager
        put round the window, and the frame's extents (left, right, top,
        bottom) it announced on the window."""
        extents = window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        if extents is None or len(extents.value) != 4:
            raise SessionError("the window manager announced no frame extents on the window")
        left, right, top, bottom = extents.value
        x, y, w, h = self.geometry(window)
        return (x - left, y - top, w + left + right, h + top + bottom), tuple(extents.value)

    def report_failure(self, error, tail=None):
        """Prints a failed check, then what each program of the session wrote
        (its last TAIL characters, when given)."""
        print("FAILED:", error, file=sys.stderr)
        for program in self.programs:
            output = program.output()
            if output:
                print(f"--- output of {program.argv[0]}:\n{output[-tail:] if tail else output}", file=sys.stderr)

    def close_from_window_manager(self, window):
        """Asks the window manager to close the window, as its close button
        or a task bar does (_NET_CLOSE_WINDOW)."""
        message = xevent.ClientMessage(window=window, client_type=self.x.intern_atom("_NET_CLOSE_WINDOW"),
                                       data=(32, [X.CurrentTime, 2, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def icons(self, window):
        """The window's icons (_NET_WM_ICON): {(width, height): ARGB values}."""
        prop = window.get_full_property(self.x.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
        values, icons = list(prop.value) if prop is not None else [], {}
        while len(values) >= 2:
            w, h = values[:2]
            icons[(w, h)] = values[2:2 + w * h]
            values = values[2 + w * h:]
        return icons

    def wait_painted(self, window, timeout=30):
        """Waits until the window shows more than one colour and holds still;
        returns its screenshot."""
        last = [None]

        def probe():
            shot = self.window_screenshot(window)
            steady = last[0] is not None and shot.rgb == last[0].rgb
            last[0] = shot
            uniform = shot.rgb == shot.rgb[:3] * (shot.width * shot.height)
            return shot if steady and not uniform else None
        return wait_for("the window to be painted", probe, timeout, interval=0.3)


def run_checks(screens, failures, window_manager=False):
    """Runs the checks of each screen, a ((width, height), [check, ...])
    pair, on an X server of its own of that size, under openbox with
    window_manager; each check is called with the session. Stops at the
    first check that raises SessionError or one of failures (a tuple of
    exception classes) and reports it with what the session's programs
    wrote. Returns the exit status: 0 when every check passed."""
    for (width, height), checks in screens:
        with Session(width, height, window_manager=window_manager) as session:
            print("X server", session.name, f"at {width}x{height}" + (" under openbox" if window_manager else ""),
                  flush=True)
            for check in checks:
                try:
                    check(session)
                except (SessionError, *failures) as e:
                    session.report_failure(e)
                    return 1
    print("all checks passed")
    return 0


def show(argv):
    """The `show` command: see the module's description."""
    parser = argparse.ArgumentParser(prog="xsession.py show")
    parser.add_argument("executable")
    parser.add_argument("--title", default="Form1")
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args(argv)
    with Session() as session:
        program = session.start([os.path.abspath(args.executable)])
        window = session.wait_window(args.title, program)
        session.wait_painted(window).save_png(args.screenshot)
        session.close_politely(window)
        status = program.wait_exit(30)
        sys.stderr.write(program.output())
        return status


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] != "show":
        sys.exit("usage: xsession.py show EXECUTABLE --screenshot FILE [--title TITLE]")
    try:
        sys.exit(show(sys.argv[2:]))
    except SessionError as e:
        sys.exit(f"xsession: {e}")
