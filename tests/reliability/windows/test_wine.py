# SPDX-License-Identifier: MIT
"""The faults and the memo loads of tests/reliability, for the Windows build
under Wine on a private X server. The message a fault shows goes into a
message box; the test reads the message on stderr and closes the box.

    test_wine.py --arch ARCH --prefix DIR CASE EXECUTABLE

CASE is one of:
  probe-creation, probe-description   as in test_probes.py, with the
               message box closed politely before the program ends
  probe-loop   the change handler raises at each key: each failure shows a
               box; once it is closed the window still answers typing
  probe-fault  the change handler writes to a read-only page: the access
               violation passes every frame between the window procedure and
               the program's fault report (on i686, whose image is marked
               NO_SEH, nothing in it may take the fault first), which shows
               what and where in a box and ends the process with the fault's
               code, nothing freed
  probe-overrun  the creation handler overruns a buffer on the stack: the
               stack protector's check ends the process at once with
               STATUS_STACK_BUFFER_OVERRUN, saying so on stderr, with no box
  probe-thread-exit-fault  the creation handler starts a thread that faults
               as it ends, in the image's TLS callback, holding the loader's
               lock: no thread can start then, so the report shows no box;
               it says what and where on stderr and ends the process with
               the fault's code
  memo-paste-1mib, memo-lines-10000, memo-scripts, memo-window
               as in test_memo_load.py, on Zanterel.exe
Exits 77 (skipped) when this machine cannot run the architecture. Uses the
Wine prefix of tests/e2e/windows.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e", "windows"))
from memo_session import (Failure, MemoWindow, Session, SessionError, expect_clean_exit,  # noqa: E402
                          expect_lines, require_tools, wait_for)
import test_memo_load  # noqa: E402
import test_probes  # noqa: E402
from wine import Wine, exit_status  # noqa: E402


class Sessions:
    """X servers for one case, one at a time: new() ends the current one (and
    the Wine processes on it) and starts another. Wine reads the keyboard's
    map when it starts on a display and takes only a few keys beyond its
    layout, so each script is typed on a server of its own."""

    def __init__(self, wine):
        self.wine, self.current = wine, None

    def new(self):
        self.end()
        self.current = Session()
        return self.current

    def end(self):
        if self.current is None:
            return
        for program in self.current.programs:
            program.stop()
        self.wine.wait_server()  # the prefix's desktop process lives on this display
        self.current.close()
        self.current = None


def close_message_box(wine, session, program, title, message):
    """Waits for the message box titled title, checks that the program wrote
    message on stderr, and closes the box as a person would."""
    box = session.wait_window(title, program, timeout=60 * wine.slowness)
    wait_for(f"{message!r} on stderr", lambda: message in program.output().splitlines(), 30 * wine.slowness)
    print(f"ok: a message box titled {title!r}; on stderr: {message}")
    session.close_politely(box)
    wait_for("the message box to close", lambda: session.find_window(title) is None, 30 * wine.slowness)


def box_title(executable):
    """Message boxes are titled with the program's name."""
    return os.path.splitext(os.path.basename(executable))[0]


def failed_start(message):
    def run(sessions, wine, probe):
        session = sessions.new()
        program = session.start([wine.loader, probe], **wine.env(session.name))
        close_message_box(wine, session, program, box_title(probe), message)
        expect_lines(expect_clean_exit(program, 60 * wine.slowness, 1),
                     ["probe: at exit the form reference is empty", test_probes.FREED])
    return run


def loop(sessions, wine, probe):
    session = sessions.new()
    memo = MemoWindow(session, [wine.loader, probe], "Probe", (20, 20, 200, 100), wine.env(session.name),
                      patience=wine.slowness)
    typed = ""
    for key in "ab":
        memo.type(key)
        typed += key
        close_message_box(wine, session, memo.program, box_title(probe),
                          f"probe: the change handler failed at '{typed}'")
    memo.expect_text(typed, "after two failures the window still answers: the text typed comes back")
    # Run frees the form when its loop returns, and clears the reference.
    expect_lines(memo.close(), [test_probes.FREED, "probe: at exit the form reference is empty"])


# What the fault may be reported as, and its code. qemu-user hands 32-bit Wine
# the store's page fault with another trap number, which Wine takes for an
# illegal instruction: accepted only under emulation.
FAULT_CODES = {"access violation": 0xC0000005, "illegal instruction": 0xC000001D}
FAULT_REPORT = re.compile(r"probe_change_faults: (access violation|illegal instruction) at offset 0x[0-9A-F]{8} of "
                          r"the executable(?:, writing address 0x[0-9A-F]{8,16})?; the program cannot go on and ends")


def fault(sessions, wine, probe):
    session = sessions.new()
    memo = MemoWindow(session, [wine.loader, probe], "Probe", (20, 20, 200, 100), wine.env(session.name),
                      patience=wine.slowness)
    memo.type("a")
    box = session.wait_window(box_title(probe), memo.program, timeout=60 * wine.slowness)
    report = wait_for("the fault's report on stderr", lambda: FAULT_REPORT.search(memo.program.output()),
                      30 * wine.slowness)
    print("ok: a message box and on stderr:", report.group(0))
    if report.group(1) != "access violation" and not wine.emulated:
        raise Failure(f"the write to a read-only page was reported as {report.group(1)}")
    if session.find_window("Probe") is None:
        raise Failure("the form's window went before the report was read")
    session.close_politely(box)
    # Wine's loader passes on the low byte of the process's exit code, the fault's code.
    output = expect_clean_exit(memo.program, 60 * wine.slowness, FAULT_CODES[report.group(1)] & 0xFF)
    if test_probes.FREED in output:
        raise Failure("the form was freed: the program went on after the fault")


def ends_at_once(line, code=None):
    """A probe whose fault must end it at once, line on stderr, nothing freed
    and no box waiting for a person: with code, or when line names the fault
    (its first group), with that fault's code."""
    def run(sessions, wine, probe):
        session = sessions.new()
        program = session.start([wine.loader, probe], **wine.env(session.name))
        program.wait_exit(60 * wine.slowness)
        report = re.search(line, program.output())
        if report is None:
            raise Failure(f"no line matching {line!r} on stderr:\n{program.output()[-2000:]}")
        print("ok: on stderr:", report.group(0))
        if code is None and report.group(1) != "access violation" and not wine.emulated:
            raise Failure(f"the write to a read-only page was reported as {report.group(1)}")
        # Wine's loader passes on the low byte of the process's exit code.
        expected = code if code is not None else FAULT_CODES[report.group(1)]
        output = expect_clean_exit(program, 10, expected & 0xFF)
        if test_probes.FREED in output:
            raise Failure("the form was freed: the program went on after the fault")
    return run


def on_zanterel(case):
    def run(sessions, wine, executable):
        def start(keyboard=""):
            session = sessions.new()
            return MemoWindow(session, [wine.loader, executable], test_memo_load.TITLE, test_memo_load.MEMO,
                              wine.env(session.name), keyboard, wine.slowness)
        case(start)
    return run


CASES = {
    "probe-creation": failed_start("probe: the creation handler failed"),
    "probe-description": failed_start(test_probes.DESCRIPTION_ERROR),
    "probe-loop": loop,
    "probe-fault": fault,
    "probe-overrun": ends_at_once(r"probe_overruns: stack buffer overrun detected; the program cannot go on and ends",
                                  0xC0000409),
    "probe-thread-exit-fault": ends_at_once(
        r"probe_thread_exit_faults: (access violation|illegal instruction) at offset 0x[0-9A-F]{8} of the executable"
        r"(?:, writing address 0x[0-9A-F]{8,16})?; the program cannot go on and ends \(no message box: the fault "
        r"came inside the loader's lock, at a thread's start or end or as a library loaded\)"),
    **{"memo-" + name: on_zanterel(case) for name, case in test_memo_load.CASES.items()},
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--arch", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("executable")
    args = parser.parse_args()
    wine = Wine(args.arch, args.prefix)

    def checks():
        require_tools("Xvfb", "xdotool", "xclip")
        wine.prepare()
        sessions = Sessions(wine)
        try:
            CASES[args.case](sessions, wine, os.path.abspath(args.executable))
        except (Failure, SessionError):
            for program in sessions.current.programs if sessions.current else []:
                print(f"--- output of {program.argv[-1]}:\n{program.output()[-4000:]}", file=sys.stderr)
            raise
        finally:
            sessions.end()
    return exit_status(args.arch, checks, (Failure, SessionError))


if __name__ == "__main__":
    sys.exit(main())
