#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the Windows Zanterel.exe under Wine on a private X server.

    test_zanterel_wine.py --arch ARCH --prefix DIR --exe Zanterel.exe --probe probe.exe CHECK [--out DIR]
                          [--focus-program focus_form.exe]

CHECK is one of:
  window     at 96 DPI: the window "Form1", its place and client size, the
             memo found in a screenshot, "hello" typed into it and read back
             through the clipboard, a line wider than the memo that stays one
             line, text with no-break spaces pasted and copied back unchanged,
             the editing keys of tests/e2e/memo_keys.py, a polite close and
             exit status 0
  dpi144     the same window with Wine's screen at 144 DPI: every logical
             size and place scaled by 1.5
  dpichange  WM_DPICHANGED to 144 DPI sent to the running window: it takes
             the suggested rectangle, lays the memo out anew and remakes its
             font
  smallscreen  on a 1024 x 768 screen, where the designed place would put
             the window's right part off screen: the whole window is moved
             left into the screen, as little as it needs
  wm         under a window manager (openbox): the frame at the designed
             place around the client area at its size, "typed" reaching the
             memo without a click, the program's icon in the title bar, what
             MSAA (AccessibleObjectFromWindow) answers for the form's client
             area and the memo, and the window manager's close ending the
             program with status 0
  focus      under openbox, the focus program (tests/e2e/FocusProgram.cpp,
             given by --focus-program): real Tab, Shift+Tab, Ctrl+Tab and
             Ctrl+Shift+Tab keys move the Win32 focus through its controls
             in the sequence of tests/e2e/focus_steps.py, as on Linux

Wine shows no frame of its own here (there is no window manager, but in the
wm check), so the X window of the form is its client area. probe.exe reads the window through
the Win32 API from a second Wine process. Exits 77 (skipped) when this
machine cannot run the architecture.
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "linux"))
sys.path.insert(0, os.path.join(HERE, ".."))
from focus_steps import FocusFailure, run_steps  # noqa: E402
from focus_steps import TITLE as FOCUS_TITLE  # noqa: E402
from memo_keys import check_keys  # noqa: E402
from test_window_manager import check_icon  # noqa: E402
from wine import Wine, exit_status  # noqa: E402
from xsession import Session, SessionError, require_tools, wait_for  # noqa: E402

TITLE = "Form1"
PLACE = (750, 360)        # the window's top-left on the screen, logical units
CLIENT = (368, 180)       # logical units
MEMO = (120, 56, 137, 65)  # within the client area, logical units
# Far wider than the memo in any font.
LONG_LINE = "w" * 40
# French typography: a no-break space before the colon and the euro sign.
PASTED = "prix\u00a0: 5\u00a0\u20ac"
SCREENS = {"smallscreen": (1024, 768)}  # width, height; others 1920 x 1080
# At 144 DPI, each value times 1.5, rounded half away from zero.
SCALED = {96: (PLACE, CLIENT, MEMO), 144: ((1125, 540), (552, 270), (180, 84, 206, 98))}


class Failure(Exception):
    pass


def expect(what, got, expected):
    if got != expected:
        raise Failure(f"{what}: expected {expected}, got {got}")
    print(f"ok: {what} is {got}", flush=True)


class Run:
    """Zanterel.exe running under Wine on the session's X server."""

    def __init__(self, args, session, wine, exe=None, title=TITLE):
        self.args, self.session, self.wine = args, session, wine
        self.slow = wine.slowness
        self.program = session.start([wine.loader, exe or args.exe], **wine.env(session.name))
        started = time.monotonic()
        self.window = session.wait_window(title, self.program, timeout=60 * self.slow)
        print(f"ok: a window titled {title!r} is mapped ({time.monotonic() - started:.1f} s)", flush=True)

    def probe(self, *argv):
        done = subprocess.run([self.wine.loader, self.args.probe] + list(argv), env=self.wine.env(self.session.name),
                              capture_output=True, timeout=60 * self.slow)
        if done.returncode != 0:
            raise Failure(f"probe {' '.join(argv)} failed: " + done.stderr.decode("utf-8", "replace").strip())
        values = {}
        for line in done.stdout.decode().replace("\r", "").splitlines():
            key, _, value = line.partition("=")
            try:
                values[key] = tuple(int(v) for v in value.split(","))
            except ValueError:
                values[key] = value
        return values

    def check_layout(self, dpi):
        place, client, memo = SCALED[dpi]
        seen = self.probe("info", TITLE)
        expect(f"window's top-left at {dpi} DPI", seen["window"][:2], place)
        expect(f"client size at {dpi} DPI", seen["client"][2:], client)
        expect(f"memo within the client area at {dpi} DPI (x, y, width, height)", seen["memo"], memo)
        # What the X server shows: the form's X window is its client area.
        x, y, w, h = self.session.geometry(self.window)
        expect("X window of the form (x, y, width, height)", (x, y, w, h), seen["client"])
        return seen

    def find_memo(self, memo):
        """The memo's frame found in a screenshot: the box round every pixel
        that differs from the form's background."""
        found = [None]

        def probe():
            shot = self.session.window_screenshot(self.window)
            found[0] = shot.bounds_of_other_than(shot.most_common_colour())
            return shot if found[0] == memo else None
        try:
            shot = wait_for("the memo to be drawn", probe, 30 * self.slow, interval=0.5)
        except SessionError:
            raise Failure(f"memo in the screenshot: expected the box {memo} to differ from the form's "
                          f"background, found {found[0]}")
        print(f"ok: the memo is drawn at {memo} in the screenshot", flush=True)
        if self.args.out:
            path = os.path.join(self.args.out, f"zanterel-wine-{self.wine.arch}-{self.args.check}.png")
            shot.save_png(path)
            print("screenshot:", path)

    def type_and_copy(self, memo):
        x, y, _, _ = self.session.geometry(self.window)
        self.session.click(x + memo[0] + memo[2] // 2, y + memo[1] + memo[3] // 2)
        self.session.wait_keyboard(self.window, timeout=30 * self.slow)
        # The same pace however slowly Wine runs: X queues the events, and
        # xdotool holds each key down for half the delay, so a longer one
        # would have the server repeat the key.
        self.session.run_tool("xdotool", "type", "--delay", "100", "hello", timeout=60)
        self.copy_all("'hello' typed, Ctrl+A, Ctrl+C", lambda text: text == "hello")
        print("ok: 'hello' typed into the memo came back through the clipboard", flush=True)

    def copy_all(self, what, accept):
        """Ctrl+A, Ctrl+C in the focused memo; waits for a clipboard text that
        accept() takes, and returns it."""
        self.session.run_tool("xdotool", "key", "--delay", "100", "ctrl+a", "ctrl+c", timeout=60)
        clip = [None]

        def probe():
            clip[0] = self.session.clipboard_text(timeout=10)
            return clip[0] is not None and accept(clip[0])
        try:
            wait_for(what, probe, 30 * self.slow, interval=1)
        except SessionError:
            raise Failure(f"{what}: the clipboard holds {clip[0]!r}")
        return clip[0]

    def long_line_stays_one_line(self):
        """A line wider than the memo does not wrap: Down from the start of the
        text finds no second line inside it, so a mark typed there lands at
        one end of the line, never within it."""
        self.session.run_tool("xdotool", "key", "ctrl+a", timeout=60)
        self.session.run_tool("xdotool", "type", "--delay", "100", LONG_LINE, timeout=120)
        self.session.run_tool("xdotool", "key", "--delay", "100", "ctrl+Home", "Down", timeout=60)
        self.session.run_tool("xdotool", "type", "--delay", "100", "|", timeout=60)
        text = self.copy_all("a long line typed, then '|' after Ctrl+Home, Down",
                             lambda text: text.replace("|", "").replace("\r", "") == LONG_LINE)
        if text not in ("|" + LONG_LINE, LONG_LINE + "|"):
            raise Failure(f"a line wider than the memo wrapped: the mark typed on the line below its start "
                          f"landed within it: {text!r}")
        print("ok: a line wider than the memo stays one line", flush=True)

    def paste_and_copy(self):
        """Text with no-break spaces, put on the clipboard by an X program and
        pasted over the memo's text, comes back through the clipboard
        unchanged."""
        self.session.offer_clipboard(PASTED, timeout=15 * self.slow)
        self.session.run_tool("xdotool", "key", "--delay", "100", "ctrl+a", "ctrl+v", timeout=60)
        self.copy_all("text with no-break spaces pasted, then Ctrl+A, Ctrl+C", lambda text: text == PASTED)
        print("ok: text with no-break spaces pasted into the memo came back through the clipboard unchanged",
              flush=True)

    # The focused memo, as memo_keys drives it; at the pace of type_and_copy.
    def keys(self, *keys):
        self.session.run_tool("xdotool", "key", "--delay", "100", *keys, timeout=60)

    def type(self, text):
        self.session.run_tool("xdotool", "type", "--delay", "100", text, timeout=60)

    def double_click(self, x, y):
        wx, wy, _, _ = self.session.geometry(self.window)
        self.session.click(wx + MEMO[0] + x, wy + MEMO[1] + y, clicks=2)

    def read(self, what, accept):
        return self.copy_all(what, accept)

    def close(self):
        self.session.close_politely(self.window)
        expect("exit status after WM_DELETE_WINDOW", self.program.wait_exit(60 * self.slow), 0)


def check_window(args, session, wine, dpi):
    run = Run(args, session, wine)
    memo = SCALED[dpi][2]
    run.check_layout(dpi)
    run.find_memo(memo)
    if dpi == 96:
        run.type_and_copy(memo)
        run.long_line_stays_one_line()
        run.paste_and_copy()
        check_keys(run, "windows")
    run.close()


def check_dpi_change(args, session, wine):
    run = Run(args, session, wine)
    before = run.check_layout(96)
    after = run.probe("dpichange", TITLE, "144")
    expect("window rectangle after WM_DPICHANGED (the suggested one)", after["window"], after["suggested"])
    expect("client size after WM_DPICHANGED to 144 DPI", after["client"][2:], SCALED[144][1])
    expect("memo after WM_DPICHANGED to 144 DPI", after["memo"], SCALED[144][2])
    lines = (before["line_height"][0], after["line_height"][0])
    if abs(lines[1] - lines[0] * 1.5) > 1.5:
        raise Failure(f"memo's line height at 96 and 144 DPI: expected the second 1.5 times the first, got {lines}")
    print(f"ok: the memo's font was remade: line height {lines[0]} px at 96 DPI, {lines[1]} px at 144 DPI")
    x, y, w, h = session.geometry(run.window)
    expect("X window of the form after WM_DPICHANGED", (w, h), SCALED[144][1])
    run.close()


def check_small_screen(args, session, wine):
    run = Run(args, session, wine)
    seen = run.probe("info", TITLE)
    x, y, w, h = seen["window"]
    expect("window's right edge and top on a 1024 x 768 screen", (x + w, y), (1024, PLACE[1]))
    expect("client size on a 1024 x 768 screen", seen["client"][2:], CLIENT)
    run.close()


def check_under_window_manager(args, session, wine):
    run = Run(args, session, wine)
    frame, extents = session.frame(run.window)
    print(f"ok: the window manager framed the window at {frame}, frame extents (left, right, top, bottom) "
          f"{extents}", flush=True)
    # Wine lays the window out with Windows' own frame metrics and has the
    # window manager draw its own, thinner, frame round the client area: the
    # window stands where Windows programs see it, and the drawn frame
    # starts between that corner and the client area.
    seen = run.probe("info", TITLE)
    expect("window's top-left (GetWindowRect)", seen["window"][:2], PLACE)
    expect("client area's size", (seen["client"][2:], session.geometry(run.window)[2:]), (CLIENT, CLIENT))
    client = seen["client"][:2]
    if not all(PLACE[i] <= frame[i] <= client[i] for i in (0, 1)):
        raise Failure(f"the window manager's frame starts at {frame[:2]}, not between the window's corner {PLACE} "
                      f"and its client area's {client}")
    print(f"ok: the window manager's frame starts at {frame[:2]}, between the window's corner and its client area's "
          f"{client}", flush=True)
    # No click: the memo has the keyboard focus as soon as the window has.
    session.wait_keyboard(run.window, timeout=30 * run.slow)
    run.type("typed")
    run.copy_all("'typed' without a click, Ctrl+A, Ctrl+C", lambda text: text == "typed")
    print("ok: 'typed' without a click reached the memo", flush=True)
    try:
        check_icon(session, run.window, os.path.join(HERE, "..", "..", "..", "resources", "icon"))
    except Exception as e:
        raise Failure(str(e))
    seen = run.probe("accessible", TITLE)
    # What a screen reader reads: the form's client area by the window's
    # title (ROLE_SYSTEM_CLIENT), the memo as a text (ROLE_SYSTEM_TEXT)
    # holding what was typed.
    expect("MSAA's client area of the form (role, name)", (seen["form_role"], seen["form_name"]), ((10,), TITLE))
    expect("MSAA's memo (role, value)", (seen["memo_role"], seen["memo_value"]), ((42,), "typed"))
    session.close_from_window_manager(run.window)
    expect("exit status after the window manager's close (_NET_CLOSE_WINDOW)",
           run.program.wait_exit(60 * run.slow), 0)


def check_focus(args, session, wine):
    if not args.focus_program:
        raise Failure("the focus check needs --focus-program")
    run = Run(args, session, wine, exe=args.focus_program, title=FOCUS_TITLE)

    def focused():
        seen = run.probe("focus", FOCUS_TITLE)
        return seen["focus_text"] if seen.get("focus_class") in ("Edit", "Button") else None
    session.wait_keyboard(run.window, timeout=30 * run.slow)
    try:
        names = run_steps(run.keys, focused, timeout=20 * run.slow)
    except FocusFailure as e:
        raise Failure(str(e))
    print("focus went", " -> ".join(names), flush=True)
    session.close_from_window_manager(run.window)
    expect("exit status after the window manager's close (_NET_CLOSE_WINDOW)",
           run.program.wait_exit(60 * run.slow), 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--arch", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out")
    parser.add_argument("--focus-program")
    parser.add_argument("check", choices=("window", "dpi144", "dpichange", "smallscreen", "wm", "focus"))
    args = parser.parse_args()
    args.exe, args.probe = os.path.abspath(args.exe), os.path.abspath(args.probe)
    if args.focus_program:
        args.focus_program = os.path.abspath(args.focus_program)
    wine = Wine(args.arch, args.prefix)

    def checks():
        require_tools("Xvfb", "xdotool", "xclip")
        wine.prepare()
        dpi = 144 if args.check == "dpi144" else 96
        wine.set_dpi(dpi)
        try:
            with Session(*SCREENS.get(args.check, (1920, 1080)), window_manager=args.check in ("wm", "focus")) as session:
                print("X server", session.name, flush=True)
                try:
                    if args.check == "dpichange":
                        check_dpi_change(args, session, wine)
                    elif args.check == "smallscreen":
                        check_small_screen(args, session, wine)
                    elif args.check == "wm":
                        check_under_window_manager(args, session, wine)
                    elif args.check == "focus":
                        check_focus(args, session, wine)
                    else:
                        check_window(args, session, wine, dpi)
                except Failure:
                    for program in session.programs:
                        print(f"--- output of {program.argv[-1]}:\n{program.output()}", file=sys.stderr)
                    raise
                finally:
                    for program in session.programs:
                        program.stop()
                    # The prefix's desktop process lives on this display.
                    wine.wait_server()
        finally:
            if dpi != 96:
                wine.set_dpi(96)
    return exit_status(args.arch, checks, (Failure, SessionError))


if __name__ == "__main__":
    sys.exit(main())
