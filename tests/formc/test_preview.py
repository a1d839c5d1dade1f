# SPDX-License-Identifier: MIT
"""`formc preview` as a person uses it: started on a private X server, the
description saved the way editors save (a new file renamed over the old):
good, with a fault, hostile (nested past the reader's limit), good again, and
good once more with the size and modification time of the save before. After
each save the window is
looked at from outside: its title, its place and size, and the memo in a
screenshot where the description puts it. Prints how long each save took to
show; closing the window ends the command with status 0.

With --windows, the same through `formc preview --windows`: the Win32
backend's preview under 64-bit Wine, whose X window is the client area but
placed by the frame's corner, so there the memo is found by its white inside
its edge and the window's place is not checked; exits 77 (skipped) when the
x86-64 Windows build's preview is not built.

    test_preview.py FORMC OUT_DIR [--windows PREVIEW_EXE]
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "linux"))
from xsession import Session, SessionError, wait_for  # noqa: E402

FORM = """object Form1: TForm1
  Caption = '{caption}'
  Left = {left}
  Top = 80
  ClientWidth = {width}
  ClientHeight = 180
  Position = Designed
  OnCreate = FormCreate
  object Memo1: TMemo
    Position.X = {x}.0
    Position.Y = 56.0
    Size.Width = 137.0
    Size.Height = 65.0
  end
end
"""


def save(path, text, mtime_ns=None):
    """Writes text to path as an editor does: a new file renamed over it;
    with mtime_ns, one whose modification time is that."""
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path))
    with os.fdopen(fd, "w") as f:
        f.write(text)
    if mtime_ns is not None:
        os.utime(temporary, ns=(mtime_ns, mtime_ns))
    os.replace(temporary, path)


def white_box(shot):
    """The box round the white pixels of a screenshot: the memo's inside.
    A row's channels are ANDed as whole numbers: what the wait measures is
    the preview's time, not this loop's."""
    xs, ys = [], []
    stride = shot.width * 3
    for y in range(shot.height):
        row = bytes(shot.rgb[y * stride:(y + 1) * stride])
        both = (int.from_bytes(row[0::3], "big") & int.from_bytes(row[1::3], "big")
                & int.from_bytes(row[2::3], "big")).to_bytes(shot.width, "big")
        first = both.find(b"\xff")
        if first >= 0:
            xs += (first, both.rfind(b"\xff"))
            ys.append(y)
    return (min(xs), ys[0], max(xs) - min(xs) + 1, ys[-1] - ys[0] + 1) if xs else None


def main():
    formc, out_dir = sys.argv[1], sys.argv[2]
    windows = len(sys.argv) > 4 and sys.argv[3] == "--windows"
    if windows and not os.path.exists(sys.argv[4]):
        print(f"SKIPPED: {sys.argv[4]} is not built (cmake --build build/windows-x86_64 --target formc-preview)")
        return 77
    os.makedirs(out_dir, exist_ok=True)
    failures = []
    memo_at = {}
    timeout = 120 if windows else 30  # the first Wine window of a prefix takes a while
    # A folder named outside any ANSI code page: the Windows preview reads
    # its command line as UTF-16.
    with tempfile.TemporaryDirectory(prefix="формы-Ω-") as folder, Session() as session:
        path = os.path.join(folder, "Unit1.form")
        save(path, FORM.format(caption="First", left=100, width=368, x=120))
        extra = {"FORMC_WINDOWS_PREVIEW": sys.argv[4]} if windows else {}
        program = session.start([formc, "preview", *(["--windows"] if windows else []), path], **extra)

        def shows(title, place, memo):
            """Waits for the window titled title; checks its place and size and the
            memo's box within it; returns the seconds since the last save."""
            window = session.wait_window(title, program, timeout=timeout)
            shown = time.monotonic() - saved[0]

            def memo_box():
                shot = session.window_screenshot(window)
                if windows:
                    box = white_box(shot)
                    return box == memo and (shot, box)
                return shot.bounds_of_other_than(shot.most_common_colour()) == memo and (shot, memo)

            shot, box = wait_for(f"the memo at {memo} in {title!r}", memo_box, timeout, interval=0.02)
            drawn = time.monotonic() - saved[0]
            memo_at[title] = box
            geometry = session.geometry(window)
            if not windows and geometry != place:
                failures.append(f"{title!r}: the window's inside is at {geometry}, expected {place}")
            backend = "wine" if windows else "qt"
            shot.save_png(os.path.join(out_dir, f"preview-{backend}-{title.split()[0].lower()}.png"))
            return shown, drawn

        saved = [time.monotonic()]
        shows("First", (100, 80, 368, 180), (120, 56, 137, 65))
        out = program.output()
        if "Form1.OnCreate = FormCreate: not bound, not called" not in out:
            failures.append("the handler FormCreate was not listed as not bound:\n" + out)

        # A fault: the last good form stays, the title names the fault.
        saved[0] = time.monotonic()
        save(path, FORM.format(caption="First", left=100, width=368, x=120).replace("Top =", "Topp ="))
        faulty = "First [1 error: 4:3: in Form1 (TForm1): unknown property 'Topp'; did you mean 'Top'?]"
        fault_shown, _ = shows(faulty, (100, 80, 368, 180), (120, 56, 137, 65))
        named = "Z:" + path.replace("/", "\\") if windows else path  # as the preview reads it
        if f"{named}:4:3: error: in Form1 (TForm1): unknown property 'Topp'" not in program.output():
            failures.append("the fault was not reported on stderr with its place:\n" + program.output())

        # A hostile one: nothing from it is loaded, and the preview stays up.
        saved[0] = time.monotonic()
        save(path, "object Form1: TForm1\n" + "object O: TMemo\n" * 40 + "end\n" * 41)
        shows("First [1 error: 33:1: objects nested more than 32 deep]", (100, 80, 368, 180), (120, 56, 137, 65))

        # Mended, and changed: the new form where the description now says.
        saved[0] = time.monotonic()
        save(path, FORM.format(caption="Second", left=160, width=300, x=20))
        title_shown, drawn = shows("Second", (160, 80, 300, 180), (20, 56, 137, 65))
        if session.find_window(faulty) is not None:
            failures.append("the window with the fault in its title is still shown")

        # A save within one tick of a coarse clock: the same size and
        # modification time, other content.
        saved[0] = time.monotonic()
        save(path, FORM.format(caption="Latest", left=160, width=300, x=20), mtime_ns=os.stat(path).st_mtime_ns)
        shows("Latest", (160, 80, 300, 180), (20, 56, 137, 65))

        print(f"save to redraw: faulty save shown in its title after {fault_shown * 1000:.0f} ms; "
              f"good save's window after {title_shown * 1000:.0f} ms, its memo drawn after {drawn * 1000:.0f} ms")

        session.close_politely(session.find_window("Latest"))
        status = program.wait_exit(timeout)
        if status != 0:
            failures.append(f"formc preview ended with status {status} once its window was closed")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except SessionError as e:
        sys.exit(f"FAILED: {e}")
