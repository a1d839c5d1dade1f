# SPDX-License-Identifier: MIT
"""A program with a memo on a private X server (tests/e2e/linux/xsession.py),
driven the way a person drives it: real key events, the real clipboard. Each
run is checked for what no run may show, whichever build made the program: a
sanitizer report (a leak included) or a death by signal.

The tests here take the arguments CASE EXECUTABLE SUPPRESSIONS; run_cases
parses them and runs one case on a fresh X server."""

import hashlib
import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "linux"))
from xsession import Session, SessionError, require_tools, wait_for  # noqa: E402,F401

SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "SUMMARY: UndefinedBehaviorSanitizer")


class Failure(Exception):
    pass


def sanitizer_environment(suppressions):
    """Sanitizer settings for a program under test: leaks are checked, with
    the toolkit's own allocations suppressed; no run leaves a core dump."""
    return {
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:disable_coredump=1",
        "LSAN_OPTIONS": f"suppressions={suppressions}:print_suppressions=0",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    }


def expect_clean_exit(program, timeout, expected_status):
    """Waits for program to end; fails unless it ends with expected_status,
    by no signal, with no sanitizer report. Returns its output."""
    status = program.wait_exit(timeout)
    output = program.output()
    trouble = [f"a sanitizer report ({r!r})" for r in SANITIZER_REPORTS if r in output]
    if status < 0:
        trouble.append(f"killed by signal {signal.Signals(-status).name}")
    if status != expected_status:
        trouble.append(f"exit status {status}, expected {expected_status}")
    if trouble:
        raise Failure("; ".join(trouble))
    print(f"ok: exit status {status}, no signal, no sanitizer report")
    return output


def expect_lines(output, lines):
    have = output.splitlines()
    for line in lines:
        if line not in have:
            raise Failure(f"expected the line {line!r} on stderr")
        print("ok:", line)


def summary(text):
    digest = hashlib.sha256(text.encode("utf-8")).hexdigest()[:12]
    return f"{len(text.encode('utf-8'))} bytes, {text.count(chr(10)) + 1} lines, sha256 {digest}..."


def differing(a, b):
    """How many pixels differ between two screenshots of one size."""
    return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])


def is_on_every_keyboard(char):
    return 0x20 <= ord(char) < 0x7F or char == "\n"


def add_to_keyboard(session, chars):
    """Gives each character of chars that a keyboard lacks a key of its own,
    on spare keycodes, two to a key (the second with Shift); returns the set
    of them. Done before the program starts: Wine reads the keyboard's map
    once. And left to xdotool, which rebinds one keycode per character as it
    types, a character now and then came out lost when the program read a key
    under the previous binding."""
    x = session.x
    if not hasattr(session, "spare_keycodes"):  # the keys the server started without symbols on
        first = x.display.info.min_keycode
        mapping = x.get_keyboard_mapping(first, x.display.info.max_keycode - first + 1)
        session.spare_keycodes = [first + i for i, syms in enumerate(mapping) if not any(syms)]
    spare = session.spare_keycodes
    wanted = sorted({c for c in chars if not is_on_every_keyboard(c)})
    if len(wanted) > 2 * len(spare):
        raise Failure(f"{len(wanted)} characters to put on the keyboard, but only {len(spare)} spare keys")

    def keysym(char):  # Latin-1 has keysyms of its own; the rest of Unicode is 0x01000000 + code point
        return ord(char) if 0xA0 <= ord(char) <= 0xFF else 0x01000000 + ord(char)
    pairs = [[keysym(c) for c in wanted[i:i + 2]] for i in range(0, len(wanted), 2)]
    for index, keycode in enumerate(spare):  # what an earlier program was given goes
        pair = pairs[index] if index < len(pairs) else [0]
        x.change_keyboard_mapping(keycode, [[pair[0], pair[-1]]])
    x.sync()
    return set(wanted)


class MemoWindow:
    """A program started on the session, its window titled title, and the
    memo at box (x, y, width, height within the client area) clicked into.
    keyboard: the characters beyond ASCII that type() will be asked for.
    patience: how many times longer than usual the program may take to
    answer (an emulated one takes several)."""

    def __init__(self, session, argv, title, box, env, keyboard="", patience=1):
        self.session, self.box, self.patience = session, box, patience
        self.keyboard = add_to_keyboard(session, keyboard)
        self.program = session.start(argv, **env)
        self.window = session.wait_window(title, self.program, timeout=60 * patience)
        session.wait_painted(self.window, timeout=30 * patience)
        wx, wy, _, _ = session.geometry(self.window)
        session.click(wx + box[0] + box[2] // 2, wy + box[1] + box[3] // 2)
        session.wait_keyboard(self.window, timeout=30 * patience)

    def keys(self, *keys):
        self.session.run_tool("xdotool", "key", "--delay", "80", *keys)

    def type(self, text):
        """Types text with real key events; characters beyond ASCII must be
        among those given to the constructor's keyboard."""
        missing = {c for c in text if not is_on_every_keyboard(c)} - self.keyboard
        if missing:
            raise Failure(f"not on the keyboard: {''.join(sorted(missing))!r}")
        # xdotool types "\n" as the Linefeed key, which an editor ignores; a person presses Return.
        self.session.run_tool("xdotool", "type", "--delay", "80", text.replace("\n", "\r"), timeout=120)

    def paste(self, text):
        self.session.offer_clipboard(text, timeout=30 * self.patience)
        self.keys("ctrl+v")

    def clipboard(self):
        return self.session.clipboard_text(timeout=30)

    def expect_text(self, expected, what, timeout=120):
        """Selects all, copies, and waits for the clipboard to hold expected;
        then puts the caret back at the end."""
        self.keys("ctrl+a", "ctrl+c")
        got = [None]

        def probe():
            got[0] = self.clipboard()
            return got[0] == expected
        try:
            wait_for(what, probe, timeout * self.patience, interval=1.0)
        except SessionError:
            found = "nothing" if got[0] is None else summary(got[0])
            raise Failure(f"{what}: expected {summary(expected)}, the clipboard held {found}")
        self.keys("ctrl+End")
        print(f"ok: {what} ({summary(expected)})")

    def shot(self):
        wx, wy, _, _ = self.session.geometry(self.window)
        return self.session.screenshot(wx + self.box[0], wy + self.box[1], self.box[2], self.box[3])

    def settled_shot(self, moved_from=None, what="the memo to settle"):
        """The memo's pixels once they stop changing, but for the caret's
        blink: at most one column of the memo's height. With moved_from,
        only once they differ from it by more than that: a slow program may
        not have begun to redraw when the first shots are taken. Raises
        Failure naming what when that does not happen in time."""
        last = [None]

        def probe():
            shot = self.shot()
            moved = moved_from is None or differing(shot, moved_from) > self.box[3]
            steady = moved and last[0] is not None and differing(shot, last[0]) <= self.box[3]
            last[0] = shot
            return shot if steady else None
        try:
            return wait_for(what, probe, 60 * self.patience, interval=0.5)
        except SessionError as e:
            raise Failure(str(e))

    def layout(self):
        """The memo's box within the client area, as the screenshot shows it."""
        shot = self.session.window_screenshot(self.window)
        return shot.bounds_of_other_than(shot.most_common_colour())

    def close(self):
        """Closes the window politely; returns the program's output."""
        self.session.close_politely(self.window)
        return expect_clean_exit(self.program, 60 * self.patience, 0)


def run_cases(doc, cases):
    """The main of a test script: CASE EXECUTABLE SUPPRESSIONS; each case is
    called with the session, the executable and the sanitizer environment."""
    if len(sys.argv) != 4 or sys.argv[1] not in cases:
        sys.exit(doc)
    case, executable, suppressions = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    require_tools("Xvfb", "xdotool", "xclip")
    with Session() as session:
        try:
            cases[case](session, executable, sanitizer_environment(suppressions))
        except (Failure, SessionError) as e:
            session.report_failure(e, tail=4000)
            return 1
    print("all checks passed")
    return 0
