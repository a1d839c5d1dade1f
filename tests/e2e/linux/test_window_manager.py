# SPDX-License-Identifier: MIT
"""End-to-end test of the real Zanterel under a window manager (openbox) on
a private X server.

    /usr/bin/python3 test_window_manager.py ZANTEREL_EXECUTABLE ICON_DIR DESKTOP_ENTRY

Checks that the frame stands at the designed place with the client area at
its size inside it, that the memo takes the first keys typed without a
click, that the title bar's icon is the program's own (the PNGs in ICON_DIR),
that the window's class is the one the desktop entry (DESKTOP_ENTRY, the
built .desktop file) names, by which an X11 desktop finds the entry, and
that closing from the window manager ends the process with status 0;
then, on a 1024 x 768 screen, that the whole frame is moved into the screen,
as little as it needs.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_zanterel import CLIENT, TITLE, Failure, copy_all, expect_equal  # noqa: E402
from xsession import require_tools, run_checks  # noqa: E402


def png_argb(path):
    """The PNG's pixels as _NET_WM_ICON holds them: one ARGB value each."""
    rgba = subprocess.run(["convert", path, "rgba:-"], capture_output=True, check=True, timeout=30).stdout
    return [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]


def same_pixels(argb, reference):
    """Whether two ARGB images look the same: colours compared as they are
    drawn (weighted by their alpha), allowing the rounding of a toolkit's
    premultiplied copy."""
    def drawn(v):
        a = v >> 24
        return a, [((v >> s) & 255) * a / 255 for s in (16, 8, 0)]
    for p, q in zip(argb, reference):
        (a, c), (b, d) = drawn(p), drawn(q)
        if a != b or max(abs(x - y) for x, y in zip(c, d)) > 1.5:
            return False
    return len(argb) == len(reference)


def check_icon(session, window, icon_dir):
    icons = session.icons(window)
    if not icons:
        raise Failure("the window has no icon (_NET_WM_ICON)")
    for (w, h), argb in sorted(icons.items()):
        path = os.path.join(icon_dir, f"Zanterel-{w}.png")
        if w != h or not os.path.exists(path) or not same_pixels(argb, png_argb(path)):
            raise Failure(f"the window's {w} x {h} icon is not the program's own ({path})")
    print(f"ok: the title bar's icon is the program's own, at {sorted(w for w, _ in icons)} pixels")


def close_from_window_manager(session, program, window):
    session.close_from_window_manager(window)
    expect_equal("exit status after the window manager's close (_NET_CLOSE_WINDOW)", program.wait_exit(30), 0)


def startup_wm_class(desktop_entry):
    with open(desktop_entry, encoding="utf-8") as entry:
        for line in entry:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    raise Failure(f"{desktop_entry} names no StartupWMClass")


def on_a_large_screen(session, executable, icon_dir, desktop_entry):
    program = session.start([executable])
    window = session.wait_window(TITLE, program)
    frame, extents = session.frame(window)
    print(f"ok: a window titled {TITLE!r} is framed, frame extents (left, right, top, bottom) {extents}")
    expect_equal("frame's top-left", frame[:2], CLIENT[:2])
    expect_equal("client area's size", session.geometry(window)[2:], CLIENT[2:])
    # No click: the memo has the keyboard focus as soon as the window has.
    session.wait_keyboard(window)
    session.run_tool("xdotool", "type", "--delay", "60", "typed")
    copy_all(session, "'typed' without a click, Ctrl+A, Ctrl+C", lambda text: text == "typed")
    print("ok: 'typed' without a click reached the memo", flush=True)
    check_icon(session, window, icon_dir)
    expect_equal("the window's class (WM_CLASS), as the desktop entry's StartupWMClass",
                 window.get_wm_class()[1], startup_wm_class(desktop_entry))
    close_from_window_manager(session, program, window)


def on_a_small_screen(session, executable):
    """At (750, 360) on a 1024 x 768 screen the frame's right part would be
    off screen: the frame is moved left until its right edge is the screen's."""
    program = session.start([executable])
    window = session.wait_window(TITLE, program)
    frame, _ = session.frame(window)
    expect_equal("frame's right edge and top on a 1024 x 768 screen", (frame[0] + frame[2], frame[1]),
                 (1024, CLIENT[1]))
    expect_equal("client area's size", session.geometry(window)[2:], CLIENT[2:])
    close_from_window_manager(session, program, window)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    executable, icon_dir, desktop_entry = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    require_tools("Xvfb", "openbox", "xdotool", "xclip", "convert")
    screens = (((1920, 1080), [lambda session: on_a_large_screen(session, executable, icon_dir, desktop_entry)]),
               ((1024, 768), [lambda session: on_a_small_screen(session, executable)]))
    return run_checks(screens, (Failure,), window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
