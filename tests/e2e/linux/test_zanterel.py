# SPDX-License-Identifier: MIT
"""End-to-end test of the real Zanterel on a private X server.

    /usr/bin/python3 test_zanterel.py ZANTEREL_EXECUTABLE [OUTPUT_DIR]

Checks the window "Form1": its client area and place, the memo found in a
screenshot, "hello" typed into the memo and copied to the clipboard, a line
wider than the memo that stays one line, text with no-break spaces pasted and
copied back unchanged, the editing keys of tests/e2e/memo_keys.py, and a polite
close that ends the process with status 0; then the same window at a display
scale of 1.5, and on a 1024 x 768 screen, where it is moved into reach, and
where a window manager's leftover properties ask no frame of it. Saves a
screenshot in OUTPUT_DIR, and also at
$ZANTEREL_SCREENSHOT when that is set.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
from memo_keys import check_keys  # noqa: E402
from xsession import SessionError, require_tools, run_checks, wait_for  # noqa: E402

from Xlib import X, Xatom  # noqa: E402  (xsession says how to install it)
from Xlib import display as xdisplay  # noqa: E402

TITLE = "Form1"
CLIENT = (750, 360, 368, 180)  # x, y, width, height in logical units
MEMO = (120, 56, 137, 65)      # within the client area


class Failure(Exception):
    pass


def check(what, condition):
    if not condition:
        raise Failure(what + ": not so")
    print("ok:", what)


def expect_equal(what, got, expected):
    if got != expected:
        raise Failure(f"{what}: expected {expected}, got {got}")
    print(f"ok: {what} is {got}")


def find_memo(session, window):
    """Waits until the memo's frame stands out from the form's background;
    returns its box within the client area and the screenshot."""
    found = [None, None]

    def probe():
        shot = session.window_screenshot(window)
        box = shot.bounds_of_other_than(shot.most_common_colour())
        found[:] = [box, shot]
        return box == MEMO
    try:
        wait_for("the memo to be drawn", probe, 30, interval=0.3)
    except SessionError:
        raise Failure(f"memo in the screenshot: expected the box {MEMO} (x, y, width, height) "
                      f"to differ from the form's background, found {found[0]}")
    return found[0], found[1]


def copy_all(session, what, accept):
    """Ctrl+A, Ctrl+C in the focused memo; waits for a clipboard text that
    accept() takes, and returns it."""
    session.run_tool("xdotool", "key", "--delay", "60", "ctrl+a", "ctrl+c")
    clip = [None]

    def probe():
        clip[0] = session.clipboard_text()
        return clip[0] is not None and accept(clip[0])
    try:
        wait_for(what, probe, 15, interval=0.5)
    except SessionError:
        raise Failure(f"{what}: the clipboard holds {clip[0]!r}")
    return clip[0]


def type_and_copy(session, window, memo):
    x, y, _, _ = session.geometry(window)
    mx, my = x + memo[0] + memo[2] // 2, y + memo[1] + memo[3] // 2
    session.click(mx, my)
    session.wait_keyboard(window)
    session.run_tool("xdotool", "type", "--delay", "60", "hello")
    copy_all(session, "'hello' typed, Ctrl+A, Ctrl+C", lambda text: text == "hello")
    print("ok: 'hello' typed into the memo came back through the clipboard")


# Far wider than the memo in any font.
LONG_LINE = "w" * 60


def long_line_stays_one_line(session):
    """A line wider than the memo does not wrap: Down from the start of the
    text finds no second line inside it, so a mark typed there lands at one
    end of the line, never within it."""
    session.run_tool("xdotool", "key", "ctrl+a")
    session.run_tool("xdotool", "type", "--delay", "20", LONG_LINE)
    session.run_tool("xdotool", "key", "--delay", "60", "ctrl+Home", "Down")
    session.run_tool("xdotool", "type", "|")
    text = copy_all(session, "a long line typed, then '|' after Ctrl+Home, Down",
                    lambda text: text.replace("|", "") == LONG_LINE)
    check(f"a line wider than the memo stays one line (the mark lands at an end, not within: {text!r})",
          text in ("|" + LONG_LINE, LONG_LINE + "|"))


# French typography: a no-break space before the colon and the euro sign.
PASTED = "prix\u00a0: 5\u00a0\u20ac"


def paste_and_copy(session):
    """Text with no-break spaces, put on the clipboard by another program and
    pasted over the memo's text, comes back through the clipboard unchanged."""
    session.offer_clipboard(PASTED)
    session.run_tool("xdotool", "key", "--delay", "60", "ctrl+a", "ctrl+v")
    copy_all(session, "text with no-break spaces pasted, then Ctrl+A, Ctrl+C", lambda text: text == PASTED)
    print("ok: text with no-break spaces pasted into the memo came back through the clipboard unchanged")


class Keys:
    """The focused memo, as memo_keys drives it."""

    def __init__(self, session, window):
        self.session, self.window = session, window

    def keys(self, *keys):
        self.session.run_tool("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        self.session.run_tool("xdotool", "type", "--delay", "60", text)

    def double_click(self, x, y):
        wx, wy, _, _ = self.session.geometry(self.window)
        self.session.click(wx + MEMO[0] + x, wy + MEMO[1] + y, clicks=2)

    def read(self, what, accept):
        return copy_all(self.session, what, accept)


def close_and_expect_exit(session, program, window):
    session.close_politely(window)
    status = program.wait_exit(30)
    expect_equal("exit status after WM_DELETE_WINDOW", status, 0)


def run_at_scale_1(session, executable, out_dir):
    program = session.start([executable])
    window = session.wait_window(TITLE, program)
    print(f"ok: a window titled {TITLE!r} is mapped")
    expect_equal("client area (x, y, width, height)", session.geometry(window), CLIENT)
    memo, shot = find_memo(session, window)
    expect_equal("memo frame within the client area (x, y, width, height)", memo, MEMO)
    inside = shot.pixel(MEMO[0] + MEMO[2] // 2, MEMO[1] + MEMO[3] // 2)
    check("the memo's text area differs from the form's background", inside != shot.most_common_colour())
    for path in filter(None, [os.path.join(out_dir, "zanterel-linux.png"), os.environ.get("ZANTEREL_SCREENSHOT")]):
        shot.save_png(path)
        print("screenshot:", path)
    type_and_copy(session, window, memo)
    long_line_stays_one_line(session)
    paste_and_copy(session)
    check_keys(Keys(session, window), "linux")
    close_and_expect_exit(session, program, window)
    return program


def run_at_scale_1_5(session, executable):
    program = session.start([executable], QT_SCALE_FACTOR="1.5")
    window = session.wait_window(TITLE, program)
    x, y, w, h = session.geometry(window)
    expect_equal("client size in device pixels at scale 1.5", (w, h), (552, 270))
    expect_equal("window place in device pixels at scale 1.5", (x, y), (1125, 540))
    close_and_expect_exit(session, program, window)
    return program


def run_on_a_small_screen(session, executable):
    """At (750, 360) on a 1024 x 768 screen the window's right part would be
    off screen: it is moved left, as little as it needs, and keeps its size."""
    program = session.start([executable])
    window = session.wait_window(TITLE, program)
    expect_equal("client area on a 1024 x 768 screen (x, y, width, height)", session.geometry(window),
                 (1024 - CLIENT[2], CLIENT[1], CLIENT[2], CLIENT[3]))
    close_and_expect_exit(session, program, window)
    return program


def asks_a_frame_only_of_a_running_window_manager(session, executable):
    """A window manager killed with no chance to tidy up leaves on the root
    _NET_SUPPORTED, naming _NET_REQUEST_FRAME_EXTENTS, and
    _NET_SUPPORTING_WM_CHECK, naming its window, which went with it. The
    program asks a frame of no one then, where it would wait for an answer
    that never comes; it asks when the window named is there and names
    itself. Its question is a client message sent to the root, which any
    client following the root's children receives."""
    watcher = xdisplay.Display(session.name)
    root = watcher.screen().root
    supported, check_name = watcher.intern_atom("_NET_SUPPORTED"), watcher.intern_atom("_NET_SUPPORTING_WM_CHECK")
    request = watcher.intern_atom("_NET_REQUEST_FRAME_EXTENTS")

    def messages():
        watcher.sync()
        events = [watcher.next_event() for _ in range(watcher.pending_events())]
        return [e for e in events if e.type == X.ClientMessage and e.client_type == request]

    try:
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        root.change_property(supported, Xatom.ATOM, 32, [request])
        for running in (False, True):
            named = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
            named.change_property(check_name, Xatom.WINDOW, 32, [named.id])
            root.change_property(check_name, Xatom.WINDOW, 32, [named.id])
            if not running:
                named.destroy()
            messages()
            program = session.start([executable])
            window = session.wait_window(TITLE, program)
            expect_equal("frame extents asked " + ("of a running window manager" if running else
                                                   "when the one named is gone"), len(messages()), int(running))
            close_and_expect_exit(session, program, window)
            if running:
                named.destroy()
    finally:
        root.delete_property(supported)
        root.delete_property(check_name)
        watcher.close()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    executable = os.path.abspath(sys.argv[1])
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.getcwd()
    require_tools("Xvfb", "xdotool", "xclip")
    screens = (((1920, 1080), (lambda session: run_at_scale_1(session, executable, out_dir),
                               lambda session: run_at_scale_1_5(session, executable))),
               ((1024, 768), (lambda session: run_on_a_small_screen(session, executable),
                              lambda session: asks_a_frame_only_of_a_running_window_manager(session, executable))))
    return run_checks(screens, (Failure,))


if __name__ == "__main__":
    sys.exit(main())
