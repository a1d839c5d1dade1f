# SPDX-License-Identifier: MIT
"""End-to-end test of the real Zanterel as a native Wayland client (Qt's
wayland platform, Debian's qt6-wayland) on weston. Run inside a D-Bus
session of its own, for the accessibility bus it reads the memo through:

    dbus-run-session -- /usr/bin/python3 test_wayland.py ZANTEREL [OUTPUT_DIR]

First on weston's headless backend: the window is a top-level titled "Form1"
(weston's scene graph, weston-debug), and weston-screenshooter's picture
shows the memo at its place in the client area. The headless backend has no
input devices, so then on weston's X11 backend inside a private Xvfb, whose
keys and clicks weston hands to its clients as a desktop's would: "typed"
typed into the memo reads back through AT-SPI, and a click on the close
button Qt draws in the title bar ends the program with status 0.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_accessibility import memo_of, pump, pyatspi, turn_screen_reader_on, wait_frame, wait_text  # noqa: E402
from test_zanterel import MEMO, TITLE, Failure, expect_equal  # noqa: E402
from xsession import Image, Program, Session, SessionError, client_env, require_tools, wait_for  # noqa: E402

# The desktop entry's name (ZANTEREL_ID), which the window gives as its app id.
APP_ID = "org.zanterel.Zanterel"

SIZE = (368, 180)  # the client area, logical units
# Where the close button of Qt's title bar lies from the client area's
# top-right corner (Qt's default decorations, at scale 1).
CLOSE_BUTTON = (-14, -16)
# weston's window on the X server, when it runs on its X11 backend.
X11_TITLE = "Weston Compositor - screen0"
# Without one, weston starts an on-screen keyboard for every text field.
CONFIG = "[core]\nidle-time=0\n[input-method]\npath=\n"


class Weston:
    """A weston compositor of its own, on a socket in a private runtime folder."""

    def __init__(self, backend, x_session=None):
        self.dir = tempfile.mkdtemp(prefix="zanterel-weston-")
        os.chmod(self.dir, 0o700)
        config = os.path.join(self.dir, "weston.ini")
        with open(config, "w") as f:
            f.write(CONFIG)
        env = x_session.env() if x_session else dict(os.environ)
        env["XDG_RUNTIME_DIR"] = self.dir
        self.server = Program(["weston", f"--backend={backend}", "--use-pixman", "--debug", "--socket=wayland-test",
                               "--width=1024", "--height=768", f"--config={config}"], env)
        wait_for("weston's socket", lambda: self._alive() and os.path.exists(os.path.join(self.dir, "wayland-test")),
                 30)

    def _alive(self):
        if not self.server.running():
            raise SessionError("weston ended at start:\n" + self.server.output())
        return True

    def env(self):
        """The environment of a native Wayland client of this compositor."""
        return client_env(XDG_RUNTIME_DIR=self.dir, WAYLAND_DISPLAY="wayland-test", QT_QPA_PLATFORM="wayland")

    def window(self, session):
        """weston's own window on the X server of session (its X11 backend)."""
        return session.wait_window(X11_TITLE, self.server)

    def start(self, argv):
        return Program(argv, self.env())

    def run(self, *argv):
        done = subprocess.run(argv, env=self.env(), cwd=self.dir, capture_output=True, timeout=30)
        if done.returncode != 0:
            raise SessionError(f"{argv[0]} failed ({done.returncode}): {done.stderr.decode('utf-8', 'replace')}")
        return done.stdout.decode("utf-8", "replace")

    def client_area(self, title):
        """The client area (x, y, width, height) on the output of the
        top-level window titled title, from weston's scene graph: the opaque
        part of its surface (Qt's title bar and shadow are not), or None."""
        graph = self.run("weston-debug", "scene-graph")
        view = re.search(rf"top-level window '{re.escape(title)}'.*?\n(?:\t\t.*\n)*?"
                         r"\t\t\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]", graph)
        if view is None:
            return None
        x0, y0, x1, y1 = map(int, view.groups())
        return x0, y0, x1 - x0, y1 - y0

    def app_id(self, title):
        """The app id of the top-level window titled title, from weston's
        scene graph, or None."""
        graph = self.run("weston-debug", "scene-graph")
        view = re.search(rf"top-level window '{re.escape(title)}' of ([^,\s]+)", graph)
        return view.group(1) if view else None

    def wait_client_area(self, title, program):
        def probe():
            if not program.running():
                raise SessionError(f"{program.argv[0]} ended with status {program.process.returncode} "
                                   f"before a window titled {title!r} appeared:\n{program.output()}")
            area = self.client_area(title)
            return area if area and area[2:] == SIZE else None
        return wait_for(f"a top-level window titled {title!r} of {SIZE}", probe, 30, interval=0.3)

    def screenshot(self):
        """The whole output, taken by weston-screenshooter."""
        for old in glob.glob(os.path.join(self.dir, "wayland-screenshot-*.png")):
            os.remove(old)
        self.run("weston-screenshooter")
        path, = glob.glob(os.path.join(self.dir, "wayland-screenshot-*.png"))
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout
        width, height = map(int, size.split())
        rgb = subprocess.run(["convert", path, "rgb:-"], capture_output=True, check=True, timeout=30).stdout
        return Image(width, height, bytearray(rgb))

    def close(self):
        self.server.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def crop(shot, x, y, w, h):
    rows = [shot.rgb[((y + r) * shot.width + x) * 3:((y + r) * shot.width + x + w) * 3] for r in range(h)]
    return Image(w, h, bytearray(b"".join(rows)))


def on_headless_weston(executable, out_dir):
    weston = Weston("headless-backend.so")
    program = None
    try:
        program = weston.start([executable])
        x, y, w, h = weston.wait_client_area(TITLE, program)
        print(f"ok: weston shows a top-level window titled {TITLE!r} with a client area of {(w, h)}")
        expect_equal("the window's app id, by which the desktop finds its entry", weston.app_id(TITLE), APP_ID)
        found = [None]

        def memo_drawn():
            shot = weston.screenshot()
            client = crop(shot, x, y, w, h)
            found[0] = client.bounds_of_other_than(client.most_common_colour())
            return shot if found[0] == MEMO else None
        try:
            shot = wait_for("the memo in weston's screenshot", memo_drawn, 30, interval=0.5)
        except SessionError:
            raise Failure(f"memo in weston's screenshot: expected the box {MEMO}, found {found[0]}")
        print(f"ok: the memo is drawn at {MEMO} in the client area of weston-screenshooter's picture")
        if out_dir:
            path = os.path.join(out_dir, "zanterel-wayland.png")
            crop(shot, x - 6, y - 38, w + 12, h + 44).save_png(path)
            print("screenshot:", path)
    except (Failure, SessionError):
        if program is not None:
            print(f"--- output of {executable}:\n{program.output()}", file=sys.stderr)
        print(f"--- output of weston:\n{weston.server.output()}", file=sys.stderr)
        raise
    finally:
        # Headless, nothing can press the close button; closing is checked below.
        if program is not None:
            program.stop()
        weston.close()


def has_focus(memo):
    pump()
    return memo.getState().contains(pyatspi.STATE_FOCUSED)


def type_into(session, weston_window, memo, text):
    """Types text into the memo through weston's X window once both hold
    the keyboard: the X server's focus is weston's window, and weston gave
    the program's window the keyboard (Qt reports the memo focused only
    then). Checks that the memo then reads text, and when it does not,
    says which of the two lost the keys."""
    session.wait_keyboard(weston_window)
    try:
        wait_for("the memo to report the keyboard focus", lambda: has_focus(memo), 30)
    except SessionError:
        raise Failure("after a click into it, the memo does not report the keyboard focus through AT-SPI: weston "
                      "did not give the window the keyboard")
    print("ok: weston's window has the X keyboard, and the memo has weston's")
    session.run_tool("xdotool", "type", "--delay", "60", text)
    try:
        wait_text(memo, text, f"{text!r} with keys weston handed on, read through AT-SPI")
    except Failure as e:
        owner = session.keyboard_owner()
        if owner is None or owner.id != weston_window.id:
            where = f"the X server now sends keys to {session.describe(owner)}, not to weston's window"
        elif not has_focus(memo):
            where = "weston took the keyboard from the window: the memo no longer reports the focus"
        else:
            where = "weston's window kept the X keyboard and the memo its focus: the keys were lost between them"
        raise Failure(f"{e}; {where}")


def wait_for_exit(program, seconds):
    try:
        program.wait_exit(seconds)
        return True
    except SessionError:
        return False


def on_weston_in_xvfb(executable):
    with Session(1024, 768) as session:
        weston = Weston("x11-backend.so", session)
        program = None
        try:
            program = weston.start([executable])
            x, y, w, h = weston.wait_client_area(TITLE, program)
            memo = memo_of(wait_frame(TITLE, program))
            # weston's output fills its X window, which stands at the X screen's origin.
            session.click(x + MEMO[0] + MEMO[2] // 2, y + MEMO[1] + MEMO[3] // 2)
            type_into(session, weston.window(session), memo, "typed")
            # A click that lands while Qt still lays out its title bar is
            # lost: the button is clicked again until the program ends.
            for _ in range(3):
                session.click(x + w + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1])
                if wait_for_exit(program, 10):
                    break
            expect_equal("exit status after a click on the title bar's close button", program.wait_exit(10), 0)
        except (Failure, SessionError):
            if program is not None:
                print(f"--- output of {executable}:\n{program.output()}", file=sys.stderr)
                program.stop()
            print(f"--- output of weston:\n{weston.server.output()}", file=sys.stderr)
            raise
        finally:
            weston.close()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    executable = os.path.abspath(sys.argv[1])
    out_dir = sys.argv[2] if len(sys.argv) > 2 else None
    require_tools("weston", "weston-debug", "weston-screenshooter", "Xvfb", "xdotool", "convert", "identify")
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("no D-Bus session: run this under dbus-run-session")
    turn_screen_reader_on()
    pump()
    try:
        on_headless_weston(executable, out_dir)
        on_weston_in_xvfb(executable)
    except (Failure, SessionError) as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
