# SPDX-License-Identifier: MIT
"""The keys a person uses in a memo, as one table that the end-to-end tests
of every platform run in one session of the program.

Each row: what it checks, its steps, and the text they leave; where a
platform keeps a convention of its own, the text per platform. A step is
text to type ("\\n" is Return), a tuple of keys to press (xdotool's names),
or a DoubleClick. Each row starts from Ctrl+A, so its first text replaces
whatever the row before left.
"""


class DoubleClick:
    """A double-click at (x, y) within the memo's frame, on the first line."""

    def __init__(self, x, y):
        self.x, self.y = x, y


# In the first word of the first line, in any font the memo is given.
ON_FIRST_WORD = DoubleClick(8, 10)

KEY_ROWS = [
    ("Ctrl+Backspace deletes the word before the caret", ["one two", ("ctrl+BackSpace",)], "one "),
    ("Ctrl+Delete deletes the word after the caret", ["one two", ("ctrl+Home", "ctrl+Delete")], "two"),
    ("Ctrl+Delete inside a word deletes to the next word's start",
     ["one two", ("ctrl+Home", "Right", "ctrl+Delete")], "otwo"),
    ("Ctrl+Z brings back what Ctrl+Backspace deleted, in one step",
     ["one two", ("ctrl+BackSpace", "ctrl+z")], "one two"),
    ("Ctrl+Backspace at the start of a line joins it to the line before (Return typed a line break)",
     ["one\ntwo", ("Home", "ctrl+BackSpace")], "onetwo"),
    ("Ctrl+Left and Ctrl+Right stop at word starts; punctuation is a word of its own",
     ["one two.three", ("ctrl+Left", "ctrl+Left"), "[", ("ctrl+Home", "ctrl+Right"), "]"], "one ]two[.three"),
    ("Ctrl+Shift+Left selects the word before the caret", ["one two", ("ctrl+shift+Left",), "X"], "one X"),
    ("Shift+Home and Shift+End select to the ends of the line",
     ["one\ntwo", ("shift+Home",), "X", ("Up", "Home", "shift+End"), "Y"], "Y\nX"),
    ("Tab types a tab", ["a", ("Tab",), "b"], "a\tb"),
    ("Shift+Tab types a tab as Tab does", ["a", ("shift+Tab",), "b"], "a\tb"),
    ("Ctrl+X cuts and Ctrl+V pastes", ["one two", ("ctrl+shift+Left", "ctrl+x", "ctrl+Home", "ctrl+v")], "twoone "),
    ("Ctrl+Z brings back what Ctrl+X cut", ["one two", ("ctrl+shift+Left", "ctrl+x", "ctrl+z")], "one two"),
    ("Ctrl+A selects all", ["one two", ("ctrl+a",), "X"], "X"),
    # Windows' own convention: a double-clicked word takes its trailing space with it.
    ("a double-click selects the word", ["one two", ON_FIRST_WORD, "X"], {"linux": "X two", "windows": "Xtwo"}),
]


def check_keys(memo, platform):
    """Runs KEY_ROWS in the focused memo. memo gives keys(*names), type(text),
    double_click(x, y) within its frame, and read(what, accept), which copies
    all and returns the clipboard's text once accept takes it (its failure
    says what the clipboard held)."""
    for what, steps, expected in KEY_ROWS:
        if isinstance(expected, dict):
            expected = expected[platform]
        memo.keys("ctrl+a")
        for step in steps:
            if isinstance(step, str):
                memo.type(step.replace("\n", "\r"))
            elif isinstance(step, DoubleClick):
                memo.double_click(step.x, step.y)
            else:
                memo.keys(*step)
        memo.read(f"{what}: expected {expected!r}", lambda text: text.replace("\r\n", "\n") == expected)
        print(f"ok: {what}: {expected!r}", flush=True)
