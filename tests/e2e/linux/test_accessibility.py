# SPDX-License-Identifier: MIT
"""End-to-end test of what a screen reader reads of the real Zanterel:
through AT-SPI, the accessibility bus of Linux desktops, on a private X
server under a window manager (openbox). Run inside a D-Bus session of its
own:

    dbus-run-session -- /usr/bin/python3 test_accessibility.py ZANTEREL PROBE

Turns the screen reader on as Orca does (org.a11y.Status.ScreenReaderEnabled)
and checks that the window reads as a frame named "Form1" holding the memo, a
multi-line editable text that reports gaining the focus and whose text, typed
with real keys, reads back. PROBE is a program whose memo's OnChange handler
reports the memo's text on stderr (tests/reliability/probes): a text set
through the accessibility interface must reach the memo, its model and
OnChange.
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
    """What Orca does when it starts: applications then expose themselves.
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
    value = GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True)))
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
    checks = [lambda session: check_zanterel(session, executable, focus_events),
              lambda session: check_set_text(session, probe)]
    return run_checks([((1920, 1080), checks)], (Failure,), window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
