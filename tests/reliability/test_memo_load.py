# SPDX-License-Identifier: MIT
"""The real Zanterel's memo under load, on a real X server with real key
events and the real clipboard.

    test_memo_load.py CASE ZANTEREL_EXECUTABLE SUPPRESSIONS

CASE is one of:
  paste-1mib   1 MiB of text pasted into the memo comes back through the
               clipboard whole, byte for byte
  lines-10000  10,000 pasted lines come back whole; Ctrl+Home and Ctrl+End
               scroll the view from one end to the other and back; typing
               then lands at the end
  scripts      Chinese, Arabic, Greek, combining marks and emoji, each typed
               into a fresh start, then all pasted, come back through the
               clipboard unchanged
  window       the window minimised (unmapped, as a window manager does it;
               Xvfb runs none) and restored, then resized to its smallest and
               back, keeps the memo's text, place and size
Each case ends with a polite close, exit status 0 and, under the sanitizer
build, no sanitizer report; SUPPRESSIONS is the LeakSanitizer suppression file.
"""

import sys

from memo_session import Failure, MemoWindow, run_cases, wait_for

TITLE = "Form1"
MEMO = (120, 56, 137, 65)  # x, y, width, height within the client area


def paste_1mib(start):
    line = "0123456789 The quick brown fox jumps over the lazy dog; caf\u00e9 \u00fcber \u4e2d\u6587 "
    lines, size = [], 0
    while size < (1 << 20):
        lines.append(f"{len(lines):08d} {line}\n")
        size += len(lines[-1].encode("utf-8"))
    # Exactly 1 MiB: the cut falls inside the last line, on a character's edge.
    text = "".join(lines).encode("utf-8")[:1 << 20].decode("utf-8", "ignore")
    memo = start()
    memo.paste(text)
    memo.expect_text(text, "1 MiB pasted comes back whole")
    memo.close()


def lines_10000(start):
    text = "\n".join(f"line {n:05d} of 10000" for n in range(1, 10001))
    memo = start()
    memo.paste(text)
    memo.expect_text(text, "10,000 lines pasted come back whole")
    bottom = memo.settled_shot()
    memo.keys("ctrl+Home")
    # Moved: more than one column of pixels differs (one is the caret's blink).
    top = memo.settled_shot(moved_from=bottom, what="Ctrl+Home to scroll the view from the last line to the first")
    memo.keys("ctrl+End")
    memo.settled_shot(moved_from=top, what="Ctrl+End to scroll the view from the first line to the last")
    print("ok: Ctrl+Home and Ctrl+End scroll between the first and the last of 10,000 lines")
    memo.type("END")
    memo.expect_text(text + "END", "typing after Ctrl+End lands at the end")
    memo.close()


SCRIPTS = [
    ("Chinese", "\u4e2d\u6587\u6d4b\u8bd5"),
    ("Arabic", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    ("Greek", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
    ("combining marks", "e\u0301 a\u0308 n\u0303 \u0915\u093f"),
    ("emoji", "\U0001F600 \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7"),
]


def scripts(start):
    for name, text in SCRIPTS:
        # A fresh start for each: the keyboard gets keys for this script's
        # characters alone, few enough for any toolkit to take.
        memo = start(text)
        memo.type(text)
        memo.expect_text(text, f"{name} typed comes back")
        memo.close()
    pasted = "\n".join(text for _, text in SCRIPTS)
    memo = start()
    memo.paste(pasted)
    memo.expect_text(pasted, "every script pasted comes back")
    memo.close()


def window(start):
    text = "first line\nsecond line \u4e2d\u6587\nthird"
    memo = start(text)
    memo.type(text)
    memo.expect_text(text, "the text before")
    before = memo.layout()
    if before != MEMO:
        raise Failure(f"the memo stands at {before}, expected {MEMO}")
    session, win = memo.session, memo.window
    client = session.geometry(win)

    session.run_tool("xdotool", "windowunmap", "--sync", str(win.id))
    session.run_tool("xdotool", "windowmap", "--sync", str(win.id))
    session.wait_painted(win)
    if (session.geometry(win), memo.layout()) != (client, MEMO):
        raise Failure(f"after minimise and restore: window {session.geometry(win)}, memo {memo.layout()}; "
                      f"expected {client} and {MEMO}")
    memo.expect_text(text, "minimised and restored, the text is unchanged")

    session.run_tool("xdotool", "windowsize", "--sync", str(win.id), "1", "1")
    wait_for("the window to be 1 x 1", lambda: session.geometry(win)[2:] == (1, 1), 30)
    session.run_tool("xdotool", "windowsize", "--sync", str(win.id), str(client[2]), str(client[3]))
    wait_for("the window to be its size again", lambda: session.geometry(win) == client, 30)
    session.wait_painted(win)
    if memo.layout() != MEMO:
        raise Failure(f"after 1 x 1 and back the memo stands at {memo.layout()}, expected {MEMO}")
    memo.expect_text(text, "resized to 1 x 1 and back, the memo keeps its text, place and size")
    memo.close()


# Each case takes start(keyboard=""), which starts the program under test and
# returns its MemoWindow; the case closes what it started.
CASES = {"paste-1mib": paste_1mib, "lines-10000": lines_10000, "scripts": scripts, "window": window}


def on_zanterel(case):
    def run(session, executable, env):
        case(lambda keyboard="": MemoWindow(session, [executable], TITLE, MEMO, env, keyboard))
    return run


if __name__ == "__main__":
    sys.exit(run_cases(__doc__, {name: on_zanterel(case) for name, case in CASES.items()}))
