"""Faults in a program built on the framework, on a real X server: the probes
of probes/ carry descriptions that bind handlers failing on purpose.

    test_faults.py CASE PROBE_EXECUTABLE SUPPRESSIONS

CASE is one of:
  creation     the creation handler raises: the message on stderr, exit
               status 1, no signal, the form freed and its reference empty
  description  the description fails while it is applied, after two memos
               were made: the message with its line and column, exit status
               1, the partly built form freed
  loop         the memo's change handler raises at each keystroke: each
               failure is reported, the loop goes on, the text typed is
               whole, and a polite close ends the program with status 0
Under the sanitizer build, none of them may show a sanitizer report (a leak
included); SUPPRESSIONS is the LeakSanitizer suppression file.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "linux"))
from xsession import Session, SessionError, require_tools, wait_for  # noqa: E402
import sanitizers  # noqa: E402

FREED = "probe: the form is freed"


class Failure(Exception):
    pass


def expect_lines(output, lines):
    have = output.splitlines()
    for line in lines:
        if line not in have:
            raise Failure(f"expected the line {line!r} on stderr")
        print("ok:", line)


def expect_clean(status, output, expected_status):
    trouble = sanitizers.problems(status, output)
    if trouble:
        raise Failure("; ".join(trouble))
    if status != expected_status:
        raise Failure(f"exit status {status}, expected {expected_status}")
    print(f"ok: exit status {status}, no signal, no sanitizer report")


def failed_start(session, probe, env, message):
    program = session.start([probe], **env)
    status = program.wait_exit(120)
    output = program.output()
    expect_clean(status, output, 1)
    expect_lines(output, [message, "probe: at exit the form reference is empty", FREED])
    return program


def creation(session, probe, env):
    return failed_start(session, probe, env, "probe: the creation handler failed")


def description(session, probe, env):
    return failed_start(session, probe, env,
                        "TPROBEFORM:11:16: in ProbeForm.Memo2 (TMemo): event 'OnChange': TProbeForm has no handler "
                        "'MemoChanged'; its handlers: FormCreate, FormCreateThrows, MemoChangeThrows")


def loop(session, probe, env):
    program = session.start([probe], **env)
    window = session.wait_window("Probe", program, timeout=60)
    x, y, _, _ = session.geometry(window)
    session.wait_painted(window)
    session.run_tool("xdotool", "mousemove", "--sync", str(x + 120), str(y + 70), "click", "1")
    time.sleep(0.3)
    session.run_tool("xdotool", "type", "--delay", "80", "abc")
    wait_for("three reports on stderr", lambda: program.output().count("change handler failed") >= 3, 30)
    expect_lines(program.output(), [f"probe: the change handler failed at '{t}'" for t in ("a", "ab", "abc")])

    # Still answering after three failures: the keys select and copy.
    session.run_tool("xdotool", "key", "--delay", "80", "ctrl+a", "ctrl+c")
    clip = [None]

    def copied():
        try:
            clip[0] = session.run_tool("xclip", "-o", "-selection", "clipboard", timeout=5)
        except (SessionError, subprocess.TimeoutExpired):
            clip[0] = None
        return clip[0] == "abc"
    try:
        wait_for("the clipboard to hold the typed text", copied, 20, interval=0.5)
    except SessionError:
        raise Failure(f"after the failures the memo's text came back as {clip[0]!r}, expected 'abc'")
    print("ok: the window still answers typing; 'abc' came back through the clipboard")

    session.close_politely(window)
    status = program.wait_exit(60)
    expect_clean(status, program.output(), 0)
    expect_lines(program.output(), ["probe: at exit the form reference is set", FREED])
    return program


CASES = {"creation": creation, "description": description, "loop": loop}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit(__doc__)
    case, probe, suppressions = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    require_tools("Xvfb", "xdotool", "xclip")
    with Session() as session:
        try:
            CASES[case](session, probe, sanitizers.environment(suppressions))
        except (Failure, SessionError) as e:
            print("FAILED:", e, file=sys.stderr)
            for program in session.programs:
                print(f"--- output of {program.argv[0]}:\n{program.output()}", file=sys.stderr)
            return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
