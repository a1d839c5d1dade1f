#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the Windows builds' tests under Wine through formc's Wine runner
(tools/formc/formc_wine.py): one Wine prefix per build folder, made by the
first test and reused, a private X server where a test asks for one, and
the exit status CTest reads.

    wine.py prepare --arch ARCH --prefix DIR
    wine.py run --arch ARCH --prefix DIR [--xvfb | --display D] [--timeout S] -- EXE [ARG...]

`run` exits with the program's exit status, or 77 when this machine cannot
run the architecture (CTest reports that as skipped).
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "formc"))
from formc_wine import Unavailable, Wine, WineError, command_line, parse, run_program  # noqa: E402

SKIP_STATUS = 77


def exit_status(arch, checks, failures=()):
    """Runs checks() and turns its outcome into the exit status CTest reads:
    0 when it returns, 1 when it raises WineError, a timeout or one of
    failures, SKIP_STATUS when this machine cannot run arch."""
    try:
        checks()
    except Unavailable as e:
        print(f"SKIPPED: {arch} Windows programs cannot run on this machine: {e}")
        return SKIP_STATUS
    except (WineError, subprocess.TimeoutExpired, *failures) as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


def command_run(args):
    wine = Wine(args.arch, args.prefix)
    wine.prepare()
    if not args.xvfb:
        return run_program(wine, args.program, args.display, args.timeout)
    sys.path.insert(0, os.path.join(HERE, "..", "linux"))
    from xsession import Session  # noqa: E402  (python3-xlib, needed only here)
    session = Session()
    try:
        return run_program(wine, args.program, session.name, args.timeout)
    finally:
        # The prefix's desktop process lives on this display: it must end
        # before the display does.
        wine.wait_server()
        session.close()


def main():
    parser, run = command_line(__doc__.split("\n\n")[0])
    run.add_argument("--xvfb", action="store_true", help="on a private X server")
    args = parse(parser, None)
    try:
        if args.command == "prepare":
            Wine(args.arch, args.prefix).prepare()
            return 0
        return command_run(args)
    except Unavailable as e:
        print(f"SKIPPED: {args.arch} Windows programs cannot run on this machine: {e}", file=sys.stderr)
        return SKIP_STATUS
    except (WineError, subprocess.TimeoutExpired) as e:
        print(f"wine.py: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
