# SPDX-License-Identifier: MIT
"""End-to-end test of the keyboard focus on the Qt backend: the focus
program (tests/e2e/FocusProgram.cpp) on a private X server under a window
manager (openbox), real Tab keys pressed with xdotool, and the focused
control read as a screen reader reads it, through AT-SPI. The sequence of
focused controls is the table in tests/e2e/focus_steps.py, which the Windows
build runs under Wine too. Run inside a D-Bus session of its own:

    dbus-run-session -- /usr/bin/python3 test_focus.py FOCUS_PROGRAM
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from focus_steps import TITLE, FocusFailure, run_steps  # noqa: E402
from test_accessibility import pump, turn_screen_reader_on, wait_frame  # noqa: E402
from test_window_manager import close_from_window_manager  # noqa: E402
from test_zanterel import Failure  # noqa: E402
from xsession import require_tools, run_checks  # noqa: E402

import pyatspi  # noqa: E402  (test_accessibility says how to install it)


def focused_in(accessible):
    """The focused object under accessible, or None."""
    for child in accessible or []:
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child
        found = focused_in(child)
        if found is not None:
            return found
    return None


def focused_text(frame):
    """What the focused control reads as: a text's contents, else its name."""
    pump()
    control = focused_in(frame)
    if control is None:
        return None
    if control.getRole() == pyatspi.ROLE_TEXT:
        return control.queryText().getText(0, -1)
    return control.name


def check_focus(session, executable):
    program = session.start([executable])
    window = session.wait_window(TITLE, program)
    frame = wait_frame(TITLE, program)
    session.wait_keyboard(window)
    names = run_steps(lambda keys: session.run_tool("xdotool", "key", keys), lambda: focused_text(frame))
    print("focus went", " -> ".join(names))
    close_from_window_manager(session, program, window)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    executable = os.path.abspath(sys.argv[1])
    require_tools("Xvfb", "openbox", "xdotool")
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("no D-Bus session: run this under dbus-run-session")
    turn_screen_reader_on()
    return run_checks([((1920, 1080), [lambda session: check_focus(session, executable)])], (Failure, FocusFailure),
                      window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
