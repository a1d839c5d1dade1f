# SPDX-License-Identifier: MIT
"""Runs a Qt test program where Qt tells of accessibility: on a private X
server, in the D-Bus session this runs in, with the accessibility bus turned
on as a screen reader turns it on. Run inside a D-Bus session of its own:

    dbus-run-session -- /usr/bin/python3 with_screen_reader.py PROGRAM [ARGS...]

Exits with the program's status.
"""

import os
import subprocess
import sys

E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e", "linux")
sys.path.insert(0, E2E)
from test_accessibility import turn_screen_reader_on  # noqa: E402
from xsession import Session  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("no D-Bus session: run this under dbus-run-session")
    turn_screen_reader_on()
    with Session() as session:
        return subprocess.run(sys.argv[1:], env=session.env(), stdin=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    sys.exit(main())
