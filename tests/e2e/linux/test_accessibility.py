# SPDX-License-Identifier: MIT
"""End-to-end test of what a screen reader reads of the real Zanterel:
through AT-SPI, the accessibility bus of Linux desktops, on a private X
server under a window manager (openbox). Run inside a D-Bus session of its
own:

    dbus-run-session -- /usr/bin/python3 test_accessibility.py ZANTEREL PROBE

Turns the screen reader on as Orca 43 does (org.a11y.Status.IsEnabled)
and checks that the window reads as a frame named "Form1" holding the memo, a
multi-line editable text that reports gaining the focus and whose text, typed
with real keys, reads back; then what a screen reader hears as a person edits
(SPEECH_ROWS): each deletion with the text it removed, the words and lines it
reads. PROBE is a program whose memo's OnChange handler reports the memo's
text on stderr (tests/reliability/probes): a text set through the
accessibility interface must reach the memo, its model and OnChange.
"""

import atexit
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_window_manager import close_from_window_manager  # noqa: E402
from test_zanterel import Failure, expect_equal  # noqa: E402
from xsession import SessionError, require_tools, run_checks, wait_for  # noqa: E402

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError:
    sys.exit("python3-pyatspi is missing: install the Debian package python3-pyatspi "
             "and run this with /usr/bin/python3")


def turn_screen_reader_on():
    """What Orca 43 does when it starts: applications then expose themselves.
    The accessibility bus this starts gets a runtime folder of its own: its
    launcher puts its socket there, and without one, at the same path in the
    home folder for every session of the user, where the next session's
    launcher replaces it and the last one to end deletes it."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    runtime_dir = tempfile.mkdtemp(prefix="zanterel-a11y-")
    atexit.register(shutil.rmtree, runtime_dir, True)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime_dir},)), None,
                  Gio.DBusCallFlags.NONE, 10000, None)
    value = GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True)))
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set", value, None,
                  Gio.DBusCallFlags.NONE, 10000, None)


def pump(seconds=0.05):
    """Lets the accessibility library deliver the events that arrived."""
    context, end = GLib.MainContext.default(), time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def find_frame(title):
    """The accessible frame of that name in any application on the bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        for child in app or []:
            if child is not None and child.name == title:
                return child
    return None


def wait_frame(title, program):
    def probe():
        pump()
        if not program.running():
            raise SessionError(f"{program.argv[0]} ended before its window reached the accessibility bus")
        return find_frame(title)
    return wait_for(f"an accessible window named {title!r}", probe, 30)


def memo_of(frame):
    texts = [c for c in frame if c is not None and c.getRole() == pyatspi.ROLE_TEXT]
    if len(texts) != 1:
        raise Failure(f"the window {frame.name!r} holds {len(texts)} text objects, expected 1")
    return texts[0]


def text_of(memo):
    return memo.queryText().getText(0, -1)


def wait_text(memo, expected, what):
    seen = [None]

    def probe():
        seen[0] = text_of(memo)
        return seen[0] == expected
    try:
        wait_for(what, probe, 15, interval=0.2)
    except SessionError:
        raise Failure(f"{what}: the memo reads {seen[0]!r}, expected {expected!r}")
    print(f"ok: {what}: the memo reads {expected!r}")


def check_zanterel(session, executable, focus_events):
    program = session.start([executable])
    window = session.wait_window("Form1", program)
    frame = wait_frame("Form1", program)
    expect_equal("the window's role", frame.getRoleName(), "frame")
    memo = memo_of(frame)
    states = memo.getState()
    for state in (pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTI_LINE, pyatspi.STATE_FOCUSABLE):
        if not states.contains(state):
            raise Failure(f"the memo is not {pyatspi.stateToString(state)}")
    print("ok: the memo reads as a text, editable, multi-line, focusable")
    wait_for("the memo's focus event (object:state-changed:focused)",
             lambda: pump() or any(e.source == memo for e in focus_events), 15)
    print("ok: the memo reported gaining the focus")
    session.wait_keyboard(window)
    session.run_tool("xdotool", "type", "--delay", "60", "typed")
    wait_text(memo, "typed", "'typed' with real keys, read through the text interface")
    close_from_window_manager(session, program, window)


class TextEvents:
    """The memo's text events as a screen reader hears them, in order:
    ("insert" | "delete", offset, text), ("caret", offset) and ("selection",)."""

    KINDS = {"object:text-changed:insert": "insert", "object:text-changed:delete": "delete",
             "object:text-caret-moved": "caret", "object:text-selection-changed": "selection"}

    def __init__(self):
        self.source, self.seen = None, []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self._heard, kind)

    def _heard(self, event):
        if self.source is None or event.source != self.source:
            return
        kind = self.KINDS[event.type]
        if kind in ("insert", "delete"):
            self.seen.append((kind, event.detail1, event.any_data))
        elif kind == "caret":
            self.seen.append((kind, event.detail1))
        else:
            self.seen.append((kind,))

    def take(self):
        pump()
        seen, self.seen = self.seen, []
        return seen


def typed(offset, text):
    """The events of typing text at offset: each character, then the caret after it."""
    events = []
    for i, c in enumerate(text):
        events += [("insert", offset + i, c), ("caret", offset + i + 1)]
    return events


def word_at(offset):
    return lambda text: text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_WORD_START)


def line_at(offset):
    return lambda text: text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)


def lines_apart(first, second):
    """Whether the boxes of the lines at offsets first and second share no row
    of pixels: a review of the screen reads lines by their boxes."""
    def read(text):
        boxes = []
        for offset in (first, second):
            _, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            x, y, width, height = text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS)
            boxes.append((y, y + height))
        return boxes[0][1] <= boxes[1][0] or boxes[1][1] <= boxes[0][0]
    return read


def set_text(text):
    return lambda memo: memo.queryEditableText().setTextContents(text)


# What a person does in the memo, holding "hello world", Return, "second line"
# with the caret at its end; each row goes on from the row before. A step is
# text to type, a tuple of keys to press (xdotool's names), or a call on the
# memo's accessible object. Then the events heard, in order, and what reads
# (a call on the text interface) give.
SPEECH_ROWS = [
    ("Ctrl+Right from the start of a word: the word read there runs to the next word, as Orca's word "
     "navigation asks", [("ctrl+Home", "Down", "ctrl+Right")], [("caret", 0), ("caret", 12), ("caret", 19)],
     [(word_at(12), ("second ", 12, 19)), (word_at(0), ("hello ", 0, 6)), (word_at(8), ("world\n", 6, 12))]),
    ("the current line is the one line shown, its box apart from the line above", [],
     [], [(line_at(19), ("second line", 12, 23)), (lines_apart(0, 12), True)]),
    ("Shift+Ctrl+Right, BackSpace: the deletion carries the selected word",
     [("shift+ctrl+Right", "BackSpace")],
     [("caret", 23), ("selection",), ("delete", 19, "line"), ("caret", 19), ("selection",)], []),
    ("BackSpace: the deletion carries the character", ["lines", ("BackSpace",)],
     typed(19, "lines") + [("delete", 23, "s"), ("caret", 23)], []),
    ("Delete: the deletion carries the character after the caret", [("Home", "Delete")],
     [("caret", 12), ("delete", 12, "s")], []),
    ("Ctrl+BackSpace: the deletion carries the word", [("End", "ctrl+BackSpace")],
     [("caret", 22), ("delete", 18, "line"), ("caret", 18)], []),
    ("Ctrl+Z brings the word back, Ctrl+Shift+Z deletes it again", [("ctrl+z", "ctrl+shift+z")],
     [("insert", 18, "line"), ("caret", 22), ("delete", 18, "line"), ("caret", 18)], []),
    ("Ctrl+X: the deletion carries what was cut", [("shift+Home", "ctrl+x")],
     [("caret", 12), ("selection",), ("delete", 12, "econd "), ("selection",)], []),
    ("Ctrl+V over a selection: its deletion, then what was pasted", [("shift+Up", "ctrl+v")],
     [("caret", 0), ("selection",), ("delete", 0, "hello world\n"), ("insert", 0, "econd "), ("caret", 6),
      ("selection",)], []),
    ("a text set through the editable text interface: the old text's deletion, then the new",
     [set_text("spoken\nwords")], [("delete", 0, "econd "), ("insert", 0, "spoken\nwords"), ("caret", 12)],
     [(line_at(7), ("words", 7, 12))]),
]


def check_speech(session, executable, events):
    program = session.start([executable])
    window = session.wait_window("Form1", program)
    memo = memo_of(wait_frame("Form1", program))
    # The keyboard, then the memo's focused state, read from the memo itself: the
    # focus event is checked above; here what matters is that the keys typed
    # will reach the memo, which its state says whether or not an event was
    # sent and heard in time (one run under load waited 15 s for it in vain).
    session.wait_keyboard(window)
    wait_for("the memo to have the keyboard (its state: focused)",
             lambda: pump() or memo.getState().contains(pyatspi.STATE_FOCUSED), 30)
    session.run_tool("xdotool", "type", "--delay", "60", "hello world\rsecond line")
    wait_text(memo, "hello world\nsecond line", "the memo's text typed for the speech rows")
    events.source = memo
    text = memo.queryText()
    wait_for("the caret at the end of the typed text", lambda: pump() or text.caretOffset == 23, 15)
    events.take()
    for what, steps, expected, reads in SPEECH_ROWS:
        for step in steps:
            if isinstance(step, str):
                session.run_tool("xdotool", "type", "--delay", "60", step)
            elif isinstance(step, tuple):
                session.run_tool("xdotool", "key", "--delay", "60", *step)
            else:
                step(memo)
        heard = []

        def arrived():
            heard.extend(events.take())
            return heard[:len(expected)] == expected if len(heard) >= len(expected) else None
        try:
            wait_for(what, arrived, 15)
        except SessionError:
            pass
        heard.extend(events.take())
        if heard != expected:
            raise Failure(f"{what}: heard {heard}, expected {expected}")
        for read, want in reads:
            got = read(text)
            got = tuple(got) if isinstance(got, (list, tuple)) else got
            if got != want:
                raise Failure(f"{what}: read {got!r}, expected {want!r}")
        print(f"ok: {what}")
    events.source = None
    close_from_window_manager(session, program, window)


def check_set_text(session, probe_executable):
    program = session.start([probe_executable])
    window = session.wait_window("Probe", program)
    memo = memo_of(wait_frame("Probe", program))
    if not memo.queryEditableText().setTextContents("spoken"):
        raise Failure("the memo refused a text set through its editable text interface")
    line = "probe: the change handler failed at 'spoken'"
    try:
        wait_for("OnChange with the text set", lambda: line in program.output().splitlines(), 15)
    except SessionError:
        raise Failure(f"a text set through the accessibility interface did not reach OnChange:\n{program.output()}")
    print("ok: a text set through the accessibility interface reached the memo's model and OnChange")
    wait_text(memo, "spoken", "the text set, read back")
    close_from_window_manager(session, program, window)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    executable, probe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    require_tools("Xvfb", "openbox", "xdotool")
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("no D-Bus session: run this under dbus-run-session")
    turn_screen_reader_on()
    focus_events = []

    def on_focus(event):
        if event.detail1 == 1:
            focus_events.append(event)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    events = TextEvents()
    checks = [lambda session: check_zanterel(session, executable, focus_events),
              lambda session: check_speech(session, executable, events),
              lambda session: check_set_text(session, probe)]
    return run_checks([((1920, 1080), checks)], (Failure,), window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
