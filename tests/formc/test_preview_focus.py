# SPDX-License-Identifier: MIT
"""`formc preview` beside a person's editor, under a window manager (openbox)
on a private X server: each good save shows the form in a new window, which
takes the keyboard only when the preview's window had it. While the editor
has the keyboard, it still has it after each save, and the key typed then
reaches it; while the preview has it, the new window has it after the save.

    test_preview_focus.py FORMC
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "linux"))
from test_preview import FORM, save  # noqa: E402
from xsession import Session, SessionError, require_tools, wait_for  # noqa: E402

from Xlib import X, XK  # noqa: E402  (xsession says how to install it)
from Xlib import display as xdisplay  # noqa: E402

# Each save: whose window has the keyboard before it, and the key typed after
# it (the editor's rows), one letter a row so that a key is not taken for another's.
EDITOR = "editor"
PREVIEW = "preview"
SAVES = ((EDITOR, "a"), (EDITOR, "b"), (EDITOR, "c"), (PREVIEW, None))


class Editor:
    """A window of another program, as an editor is: it takes the keyboard and
    keeps the keys that reach it."""

    def __init__(self, session):
        self.x = xdisplay.Display(session.name)
        screen = self.x.screen()
        self.window = screen.root.create_window(
            600, 100, 300, 200, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=screen.white_pixel, event_mask=X.KeyPressMask)
        self.window.set_wm_name("Editor")
        self.window.set_wm_hints(flags=1, input=1)  # InputHint: it takes the keyboard
        self.window.map()
        self.x.sync()
        self.typed = ""

    def keys_arrived(self):
        """The letters of the key presses that reached the window so far."""
        self.x.sync()
        for _ in range(self.x.pending_events()):
            event = self.x.next_event()
            if event.type == X.KeyPress:
                keysym = self.x.keycode_to_keysym(event.detail, 0)
                self.typed += XK.keysym_to_string(keysym) or f"<{keysym:#x}>"
        return self.typed

    def close(self):
        self.x.close()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    formc = os.path.abspath(sys.argv[1])
    require_tools("Xvfb", "openbox", "xdotool")
    failures = []

    def check(what, step):
        try:
            step()
            print("ok: " + what, flush=True)
        except SessionError as e:
            print(f"FAILED: {what}: {e}", flush=True)
            failures.append(f"{what}: {e}")

    with Session(window_manager=True) as session:
        path = os.path.join(session.runtime_dir, "Unit1.form")
        save(path, FORM.format(caption="Save 0", left=100, width=368, x=120))
        program = session.start([formc, "preview", path])
        preview = session.wait_window("Save 0", program)
        editor = Editor(session)
        try:
            # The first window is shown as any program's is: whatever it and the
            # window manager make of that is over once the preview is given the
            # keyboard here.
            session.run_tool("xdotool", "windowactivate", "--sync", str(preview.id))
            session.wait_keyboard(preview)
            for number, (focused, key) in enumerate(SAVES, 1):
                # The person moves to that window and saves at once, before
                # the preview has read that its window lost the keyboard.
                target = editor.window if focused == EDITOR else preview
                session.run_tool("xdotool", "windowactivate", "--sync", str(target.id))
                session.wait_keyboard(target)
                caption = f"Save {number}"
                save(path, FORM.format(caption=caption, left=100 + 10 * number, width=368, x=120))
                window = session.wait_window(caption, program)
                session.wait_painted(window)
                wait_for("the window it replaced to go", lambda: session.find_window(f"Save {number - 1}") is None, 30)
                if focused == EDITOR:
                    check(f"after save {number}, the editor still has the keyboard",
                          lambda: session.wait_keyboard(editor.window, timeout=10))
                    typed = editor.keys_arrived()
                    session.run_tool("xdotool", "key", key)

                    def arrived(expected=typed + key):
                        try:
                            wait_for(f"{key!r} to reach the editor", lambda: editor.keys_arrived() == expected, 10)
                        except SessionError as e:
                            raise SessionError(f"{e}: it holds {editor.typed!r}, expected {expected!r}")
                    check(f"after save {number}, the key typed reaches the editor", arrived)
                else:
                    check(f"after save {number}, the preview's new window has the keyboard the old one had",
                          lambda: session.wait_keyboard(window))
                preview = window
        finally:
            editor.close()
        session.close_politely(preview)
        status = program.wait_exit(30)
        if status != 0:
            failures.append(f"formc preview ended with status {status} once its window was closed, expected 0")
        if failures:
            session.report_failure("; ".join(failures))
    if failures:
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except SessionError as e:
        sys.exit(f"FAILED: {e}")
