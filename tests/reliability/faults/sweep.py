# SPDX-License-Identifier: MIT
"""The fault-injection sweep on Linux: runs `fault_sweep N` for N = 1, 2, ...
(the Nth request to Qt refused), one process each, until a run refuses
nothing, and checks each run:

- it ends by itself, with no signal, within a minute;
- with status 0 after a refusal while the session ran, having reported it;
  with status 1 only for a refusal before the session started (the forms
  being made, the platform coming up), with its message on stderr;
- with no AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer
  report.

    sweep.py FAULT_SWEEP_EXECUTABLE
"""

import os
import re
import subprocess
import sys

SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")
REPORTED = "fault-sweep: reported: "
STARTED = "fault-sweep: the session has started"
ENDED = re.compile(r"fault-sweep: (request \d+ of \d+ refused: (?P<name>.*)|nothing refused of (?P<total>\d+) "
                   r"requests); (?P<reports>\d+) reports")


def run(executable, n):
    """Returns (faults, summary) for the run with the Nth request refused."""
    try:
        done = subprocess.run([executable, str(n)], capture_output=True, text=True, errors="replace", timeout=60,
                              env=os.environ)
    except subprocess.TimeoutExpired:
        return [f"run {n}: did not end within 60 s"], None, False
    err = done.stderr
    ended = ENDED.search(err)
    refused = ended.group("name") if ended and ended.group("name") else None
    nothing = bool(ended and ended.group("total"))
    messages = [line for line in err.splitlines()
                if line.strip() and not line.startswith(("fault-sweep:", "QStandardPaths:"))]
    faults = []
    what = f"run {n} ({refused or 'refusing before the session'})"
    if done.returncode < 0:
        faults.append(f"{what}: killed by signal {-done.returncode}")
    elif done.returncode not in (0, 1):
        faults.append(f"{what}: exit status {done.returncode}")
    if SANITIZER.search(err):
        faults.append(f"{what}: a sanitizer report")
    if done.returncode == 1:
        if STARTED in err:
            faults.append(f"{what}: ended with status 1 after the session had started")
        if not messages:
            faults.append(f"{what}: ended with status 1 and no message")
    if done.returncode == 0:
        if not ended:
            faults.append(f"{what}: ended with status 0 but without its summary")
        elif refused and int(ended.group("reports")) == 0:
            faults.append(f"{what}: the refusal was neither reported nor ended the run")
    reported = [line[len(REPORTED):] for line in err.splitlines() if line.startswith(REPORTED)]
    shown = (reported or messages or [""])[0]
    summary = f"{n:3} {refused or ('-' if nothing else 'start-up'):32} status {done.returncode}  {shown[:100]}"
    if faults:
        sys.stderr.write(err)
    return faults, summary, nothing and done.returncode == 0


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = []
    for n in range(1, 500):
        found, summary, clean = run(sys.argv[1], n)
        print(summary, flush=True)
        faults += found
        if clean:
            print(f"{n - 1} injection points; {len(faults)} faults")
            break
        if found and found[0].endswith("within 60 s"):
            break
    else:
        faults.append("no run ended with nothing refused")
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
