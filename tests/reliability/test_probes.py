# SPDX-License-Identifier: MIT
"""Faults and limits in a program built on the framework, on a real X
server: the probes of probes/ carry descriptions that bind handlers failing
on purpose, or give the largest geometry a description may give.

    test_probes.py CASE PROBE_EXECUTABLE SUPPRESSIONS

CASE is one of:
  creation     the creation handler raises: the message on stderr, exit
               status 1, no signal, the form freed and its reference empty
  description  the description fails while it is applied, after two memos
               were made: the message with its line and column, exit status
               1, the partly built form freed
  loop         the memo's change handler raises at each keystroke: each
               failure is reported, the loop goes on, the text typed is
               whole, and a polite close ends the program with status 0,
               the form freed before main returns and its reference empty
  largest      a form of 8192 x 8192 with its memo reaching past the far
               corner opens, and a polite close ends it with status 0
Under the sanitizer build, none of them may show a sanitizer report (a leak
included); SUPPRESSIONS is the LeakSanitizer suppression file.
"""

import sys

from memo_session import Failure, MemoWindow, expect_clean_exit, expect_lines, run_cases, wait_for

FREED = "probe: the form is freed"
DESCRIPTION_ERROR = ("TPROBEFORM:11:16: in ProbeForm.Memo2 (TMemo): event 'OnChange': TProbeForm has no handler "
                     "'MemoChanged'; its handlers: FormCreate, FormCreateThrows, MemoChangeThrows, "
                     "MemoChangeFaults, FormCreateOverruns, FormCreateFaultsAtThreadExit")


def failed_start(message):
    def run(session, probe, env):
        output = expect_clean_exit(session.start([probe], **env), 120, 1)
        expect_lines(output, [message, "probe: at exit the form reference is empty", FREED])
    return run


def loop(session, probe, env):
    memo = MemoWindow(session, [probe], "Probe", (20, 20, 200, 100), env)
    memo.type("abc")
    wait_for("three reports on stderr", lambda: memo.program.output().count("change handler failed") >= 3, 30)
    expect_lines(memo.program.output(), [f"probe: the change handler failed at '{t}'" for t in ("a", "ab", "abc")])
    memo.expect_text("abc", "after three failures the window still answers: the text typed comes back")
    # Run frees the form when its loop returns, and clears the reference.
    output = memo.close()
    expect_lines(output, [FREED, "probe: at exit the form reference is empty"])
    if output.index(FREED) > output.index("probe: at exit the form reference"):
        raise Failure("the form was freed after main returned, not when Run returned")


def largest(session, probe, env):
    # The window is far larger than the screen: it is found and closed, not photographed.
    program = session.start([probe], **env)
    window = session.wait_window("Probe", program, timeout=60)
    print("ok: the window is mapped,", session.geometry(window)[2:])
    session.close_politely(window)
    expect_lines(expect_clean_exit(program, 60, 0), [FREED])


CASES = {
    "creation": failed_start("probe: the creation handler failed"),
    "description": failed_start(DESCRIPTION_ERROR),
    "loop": loop,
    "largest": largest,
}

if __name__ == "__main__":
    sys.exit(run_cases(__doc__, CASES))
