# SPDX-License-Identifier: MIT
"""`formc preview` as a person uses it: started on a private X server, the
description saved three times the way editors save (a new file renamed over
the old): good, with a fault, good again. After each save the window is
looked at from outside: its title, its place and size, and the memo in a
screenshot where the description puts it. Prints how long each save took to
show; closing the window ends the command with status 0.

    test_preview.py FORMC OUT_DIR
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


def save(path, text):
    """Writes text to path as an editor does: a new file renamed over it."""
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path))
    with os.fdopen(fd, "w") as f:
        f.write(text)
    os.replace(temporary, path)


def main():
    formc, out_dir = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder, Session() as session:
        path = os.path.join(folder, "Unit1.form")
        save(path, FORM.format(caption="First", left=100, width=368, x=120))
        program = session.start([formc, "preview", path])

        def shows(title, place, memo):
            """Waits for the window titled title; checks its place and size and the
            memo's box within it; returns the seconds since the last save."""
            window = session.wait_window(title, program, timeout=30)
            shown = time.monotonic() - saved[0]

            def memo_box():
                shot = session.window_screenshot(window)
                return shot.bounds_of_other_than(shot.most_common_colour()) == memo and shot

            shot = wait_for(f"the memo at {memo} in {title!r}", memo_box, 10, interval=0.02)
            drawn = time.monotonic() - saved[0]
            geometry = session.geometry(window)
            if geometry != place:
                failures.append(f"{title!r}: the window's inside is at {geometry}, expected {place}")
            shot.save_png(os.path.join(out_dir, f"preview-{title.split()[0].lower()}.png"))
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
        if f"{path}:4:3: error: in Form1 (TForm1): unknown property 'Topp'" not in program.output():
            failures.append("the fault was not reported on stderr with its place:\n" + program.output())

        # Mended, and changed: the new form where the description now says.
        saved[0] = time.monotonic()
        save(path, FORM.format(caption="Second", left=160, width=300, x=20))
        title_shown, drawn = shows("Second", (160, 80, 300, 180), (20, 56, 137, 65))
        if session.find_window(faulty) is not None:
            failures.append("the window with the fault in its title is still shown")

        print(f"save to redraw: faulty save shown in its title after {fault_shown * 1000:.0f} ms; "
              f"good save's window after {title_shown * 1000:.0f} ms, its memo drawn after {drawn * 1000:.0f} ms")

        session.close_politely(session.find_window("Second"))
        status = program.wait_exit(30)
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
