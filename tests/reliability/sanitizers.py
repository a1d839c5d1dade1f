"""What a program's output must not hold, whichever build ran it: a report of
AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer, or a death by
signal (an abort or a crash, which may leave a core dump)."""

import signal

REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer")


def problems(status, output):
    """The reasons this run is not clean; empty when it is."""
    found = [f"a sanitizer report ({r!r})" for r in REPORTS if r in output]
    if status is not None and status < 0:
        found.append(f"killed by signal {signal.Signals(-status).name}")
    return found


def environment(suppressions):
    """Sanitizer settings for a program under test: leaks are checked, with
    the toolkit's own allocations suppressed; no run leaves a core dump."""
    return {
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:disable_coredump=1",
        "LSAN_OPTIONS": f"suppressions={suppressions}:print_suppressions=0",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    }
