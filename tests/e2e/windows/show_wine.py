#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Shows a Windows build's Zanterel.exe under Wine, for a person to look at.

    show_wine.py --arch ARCH --prefix DIR EXE [--screenshot FILE]

With a display (DISPLAY set) the window opens there and the command ends when
it is closed. Without one, the program runs on a private X server: once its
window "Form1" is painted, a screenshot of it goes to FILE, the window is
closed politely, and the command exits with the program's status. Wine's
prefix is made on first use (under qemu-user for i686, which takes a while)
and kept for the next time.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "linux"))
from wine import Unavailable, Wine, WineError  # noqa: E402

TITLE = "Form1"


def show_on_display(wine, exe, display):
    return wine.start([exe], display).wait()


def show_on_private_server(wine, exe, screenshot):
    from xsession import Session, SessionError  # python3-xlib, needed only here
    try:
        with Session() as session:
            try:
                program = session.start([wine.loader, exe], **wine.env(session.name))
                window = session.wait_window(TITLE, program, timeout=60 * wine.slowness)
                session.wait_painted(window, timeout=30 * wine.slowness).save_png(screenshot)
                session.close_politely(window)
                return program.wait_exit(60 * wine.slowness)
            finally:
                # The prefix's desktop process lives on this display: it ends first.
                for program in session.programs:
                    program.stop()
                wine.wait_server()
    except SessionError as e:
        raise WineError(f"showing {exe} on a private X server: {e}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--arch", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("exe")
    args = parser.parse_args()
    display = os.environ.get("DISPLAY")
    if not display and not args.screenshot:
        parser.error("no DISPLAY: name the --screenshot file")
    try:
        wine = Wine(args.arch, args.prefix)
        wine.prepare()
        exe = os.path.abspath(args.exe)
        if display:
            return show_on_display(wine, exe, display)
        return show_on_private_server(wine, exe, os.path.abspath(args.screenshot))
    except Unavailable as e:
        sys.exit(f"error: {args.arch} Windows programs cannot run on this machine: {e}")
    except WineError as e:
        sys.exit(f"error: {e}")


if __name__ == "__main__":
    sys.exit(main())
