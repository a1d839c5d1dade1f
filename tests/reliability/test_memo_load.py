"""The real Zanterel's memo under load, on a real X server with real key
events and the real clipboard.

    test_memo_load.py CASE ZANTEREL_EXECUTABLE SUPPRESSIONS

CASE is one of:
  paste-1mib   1 MiB of text pasted into the memo comes back through the
               clipboard whole, byte for byte
  lines-10000  10,000 pasted lines: Ctrl+Home and Ctrl+End scroll the view
               from one end to the other and back, and typing lands at the end
  scripts      Chinese, Arabic, Greek, emoji and combining marks, typed and
               pasted, come back through the clipboard unchanged
  window       the window minimised (unmapped, as a window manager does it;
               Xvfb runs none) and restored, then resized to its smallest and
               back, keeps the memo's text, place and size
Each case ends with a polite close, exit status 0 and, under the sanitizer
build, no sanitizer report; SUPPRESSIONS is the LeakSanitizer suppression file.
"""

import hashlib
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "linux"))
from xsession import Session, SessionError, require_tools, wait_for  # noqa: E402
import sanitizers  # noqa: E402

TITLE = "Form1"
MEMO = (120, 56, 137, 65)  # x, y, width, height within the client area


class Failure(Exception):
    pass


def summary(text):
    digest = hashlib.sha256(text.encode("utf-8")).hexdigest()[:12]
    return f"{len(text.encode('utf-8'))} bytes, {text.count(chr(10)) + 1} lines, sha256 {digest}..."


class Memo:
    """Zanterel started on the session, with its memo clicked into."""

    def __init__(self, session, executable, suppressions):
        self.session = session
        x = session.x
        first = x.display.info.min_keycode
        mapping = x.get_keyboard_mapping(first, x.display.info.max_keycode - first + 1)
        self.spare = [first + i for i, syms in enumerate(mapping) if not any(syms)]  # see type()
        self.program = session.start([executable], **sanitizers.environment(suppressions))
        self.window = session.wait_window(TITLE, self.program, timeout=60)
        session.wait_painted(self.window)
        x, y, _, _ = session.geometry(self.window)
        session.run_tool("xdotool", "mousemove", "--sync", str(x + MEMO[0] + MEMO[2] // 2),
                         str(y + MEMO[1] + MEMO[3] // 2), "click", "1")
        time.sleep(0.3)

    def keys(self, *keys):
        self.session.run_tool("xdotool", "key", "--delay", "80", *keys)

    def type(self, text):
        """Types text with real key events. Characters the keyboard map lacks
        are first given spare keycodes of their own: left to xdotool, which
        rebinds one keycode per character as it types, a character now and
        then came out lost when the program read a key under the previous
        binding."""
        x = self.session.x
        missing = sorted({c for c in text if not (0x20 <= ord(c) < 0x7F or c == "\n")})
        if len(missing) > len(self.spare):
            raise Failure(f"{len(missing)} characters to type, but only {len(self.spare)} spare keycodes")
        for keycode, char in zip(self.spare, missing):
            x.change_keyboard_mapping(keycode, [[0x01000000 + ord(char)] * 2])  # the Unicode keysym
        x.sync()
        # xdotool types "\n" as the Linefeed key, which an editor ignores; a person presses Return.
        self.session.run_tool("xdotool", "type", "--delay", "80", text.replace("\n", "\r"), timeout=120)

    def paste(self, text):
        # xclip stays in the background serving the selection until the memo takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"),
                       env=self.session.env(), check=True, timeout=30)
        self.keys("ctrl+v")

    def clipboard(self):
        try:
            return self.session.run_tool("xclip", "-o", "-selection", "clipboard", timeout=30)
        except (SessionError, subprocess.TimeoutExpired):
            return None

    def expect_text(self, expected, what, timeout=120):
        """Selects all, copies, and waits for the clipboard to hold expected."""
        self.keys("ctrl+a", "ctrl+c")
        got = [None]

        def probe():
            got[0] = self.clipboard()
            return got[0] == expected
        try:
            wait_for(what, probe, timeout, interval=1.0)
        except SessionError:
            found = "nothing" if got[0] is None else summary(got[0])
            raise Failure(f"{what}: expected {summary(expected)}, the clipboard held {found}")
        self.keys("ctrl+End")  # the selection goes; the caret stays at the end
        print(f"ok: {what} ({summary(expected)})")

    def shot(self):
        x, y, _, _ = self.session.geometry(self.window)
        return self.session.screenshot(x + MEMO[0], y + MEMO[1], MEMO[2], MEMO[3])

    def settled_shot(self):
        """The memo's pixels once they stop changing, but for the caret's blink."""
        last = [None]

        def probe():
            shot = self.shot()
            steady = last[0] is not None and differing(shot, last[0]) <= MEMO[3]
            last[0] = shot
            return shot if steady else None
        return wait_for("the memo to settle", probe, 60, interval=0.5)

    def layout(self):
        """The memo's box within the client area, as the screenshot shows it."""
        shot = self.session.window_screenshot(self.window)
        return shot.bounds_of_other_than(shot.most_common_colour())

    def close(self):
        self.session.close_politely(self.window)
        status = self.program.wait_exit(60)
        trouble = sanitizers.problems(status, self.program.output())
        if trouble or status != 0:
            raise Failure(f"after a polite close: exit status {status}; " + "; ".join(trouble))
        print("ok: closed politely, exit status 0, no sanitizer report")


def differing(a, b):
    """How many pixels differ between two screenshots of one size; the caret
    is at most one column of the memo's height."""
    return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])


def paste_1mib(memo):
    line = "0123456789 The quick brown fox jumps over the lazy dog; caf\u00e9 \u00fcber \u4e2d\u6587 "
    lines, size = [], 0
    while size < (1 << 20):
        lines.append(f"{len(lines):08d} {line}\n")
        size += len(lines[-1].encode("utf-8"))
    # Exactly 1 MiB: the cut falls inside the last line, on a character's edge.
    text = "".join(lines).encode("utf-8")[:1 << 20].decode("utf-8", "ignore")
    memo.paste(text)
    memo.expect_text(text, "1 MiB pasted comes back whole")


def lines_10000(memo):
    text = "\n".join(f"line {n:05d} of 10000" for n in range(1, 10001))
    memo.paste(text)
    memo.expect_text(text, "10,000 lines pasted come back whole")
    bottom = memo.settled_shot()
    memo.keys("ctrl+Home")
    top = memo.settled_shot()
    if differing(top, bottom) <= MEMO[3]:
        raise Failure("Ctrl+Home did not scroll the view from the last line to the first")
    memo.keys("ctrl+End")
    if differing(memo.settled_shot(), bottom) > MEMO[3]:
        raise Failure("Ctrl+End did not bring back the view of the last lines")
    print("ok: Ctrl+Home and Ctrl+End scroll between the first and the last of 10,000 lines")
    memo.type("END")
    memo.expect_text(text + "END", "typing after Ctrl+End lands at the end")


SCRIPTS = [
    ("Chinese", "\u4e2d\u6587\u6d4b\u8bd5"),
    ("Arabic", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    ("Greek", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
    ("combining marks", "e\u0301 a\u0308 n\u0303 \u0915\u093f"),
    ("emoji", "\U0001F600 \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7"),
]


def scripts(memo):
    typed = ""
    for name, text in SCRIPTS:
        memo.type(text + " ")
        typed += text + " "
        memo.expect_text(typed, f"{name} typed comes back")
    pasted = "\n" + "\n".join(text for _, text in SCRIPTS)
    memo.paste(pasted)
    memo.expect_text(typed + pasted, "every script pasted, emoji included, comes back")


def window(memo):
    text = "first line\nsecond line \u4e2d\u6587\nthird"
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


CASES = {"paste-1mib": paste_1mib, "lines-10000": lines_10000, "scripts": scripts, "window": window}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit(__doc__)
    case, executable, suppressions = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    require_tools("Xvfb", "xdotool", "xclip")
    with Session() as session:
        try:
            memo = Memo(session, executable, suppressions)
            CASES[case](memo)
            memo.close()
        except (Failure, SessionError) as e:
            print("FAILED:", e, file=sys.stderr)
            for program in session.programs:
                print(f"--- output of {program.argv[0]}:\n{program.output()[-4000:]}", file=sys.stderr)
            return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
