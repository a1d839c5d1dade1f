# SPDX-License-Identifier: MIT
"""The keyboard focus moving through a form as a person moves it, as one
table that the end-to-end tests of every platform run against the focus
program (tests/e2e/FocusProgram.cpp): its window "Focus" holds Memo1, Memo2,
a hidden memo and Button1, in the tab order Memo2, Button1, Memo1, hidden.

Tab and Shift+Tab move from the button and type a tab in a memo; Ctrl+Tab
and Ctrl+Shift+Tab move out of a memo; the order wraps and skips the hidden
memo. Each platform's test reads the focused control from outside, as
assistive technology does, and names it: a memo by its text without the
tabs typed into it, the button by its caption.
"""

import time

TITLE = "Focus"
FIRST = "Memo2"  # the first in tab order: focused when the window is

# Each row: the keys (xdotool's names), the control focused after them, the
# tabs typed into it so far, and what the row shows.
STEPS = [
    ("ctrl+Tab", "Button1", 0, "Ctrl+Tab out of Memo2"),
    ("Tab", "Memo1", 0, "Tab from Button1"),
    ("Tab", "Memo1", 1, "Tab in Memo1 types a tab"),
    ("shift+Tab", "Memo1", 2, "Shift+Tab in Memo1 types a tab"),
    ("ctrl+Tab", "Memo2", 0, "Ctrl+Tab out of Memo1 skips the hidden memo and wraps to Memo2"),
    ("ctrl+shift+Tab", "Memo1", 2, "Ctrl+Shift+Tab out of Memo2 wraps back past the hidden memo to Memo1"),
    ("ctrl+shift+Tab", "Button1", 0, "Ctrl+Shift+Tab out of Memo1"),
    ("shift+Tab", "Memo2", 0, "Shift+Tab from Button1"),
]


class FocusFailure(Exception):
    pass


def name_of(text):
    """A control's name from its text as read: a memo's text without tabs."""
    return text.replace("\t", "")


def run_steps(press, focused, timeout=20):
    """Presses each row's keys with press(keys) and waits until focused()
    (which returns the focused control's text, or None) reads as the row's
    control holding its tabs. Returns the names seen, in order; raises
    FocusFailure at the first row that does not come within timeout
    seconds."""

    def wait(expected, tabs, what):
        deadline, seen = time.monotonic() + timeout, None
        while time.monotonic() < deadline:
            seen = focused()
            if seen is not None and name_of(seen) == expected and seen.count("\t") == tabs:
                print(f"ok: {what}: {expected} has the focus" + (f", holding {tabs} tab" + "s" * (tabs > 1) if tabs else ""),
                      flush=True)
                return expected
            time.sleep(0.1)
        raise FocusFailure(f"{what}: expected {expected} holding {tabs} tabs to have the focus, got {seen!r}")

    names = [wait(FIRST, 0, "when the window shows, the first in tab order")]
    for keys, expected, tabs, what in STEPS:
        press(keys)
        names.append(wait(expected, tabs, what))
    return names
