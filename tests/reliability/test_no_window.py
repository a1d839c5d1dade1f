# SPDX-License-Identifier: MIT
"""A program that cannot open a window (no display, a display that refuses
the connection, no X server where the display names one, Qt's platform
plugin missing) says so on one line of stderr, "NAME: cannot open a window:
" and the reason, and exits with status 1: no abort, no core, no sanitizer
report.

    test_no_window.py EXECUTABLE
"""

import os
import subprocess
import sys
import tempfile
import time

NAME = os.path.basename(sys.argv[1]) if len(sys.argv) > 1 else ""


def free_display():
    """A display number with no X server behind it."""
    for n in range(4000, 4100):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free display number")


class RefusingServer:
    """An Xvfb that lets in only clients holding its cookie; ours holds none."""

    def __enter__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="zanterel-auth-")
        auth = os.path.join(self.dir.name, "server")
        subprocess.run(["xauth", "-f", auth, "add", ":0", ".", os.urandom(16).hex()], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-auth", auth, "-nolisten", "tcp"],
                                       pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.display = ":" + numbers.readline().strip()
        self.client_auth = os.path.join(self.dir.name, "client")  # no such file: no cookie
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait(10)
        self.dir.cleanup()


def environment(**changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY") and not k.startswith("QT_")}
    env.update(changes)
    return env


def check(name, executable, env, reason):
    started = time.monotonic()
    run = subprocess.run([executable], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    error = run.stderr.decode("utf-8", "replace")
    expected = f"{NAME}: cannot open a window: {reason}"
    problems = []
    if run.returncode != 1:
        problems.append(f"exit status {run.returncode}, not 1")
    if error.count("\n") != 1 or not error.startswith(expected):
        problems.append(f"stderr is not one line starting {expected!r}:\n{error}")
    if problems:
        print(f"FAIL: {name}: " + "; ".join(problems))
        return False
    print(f"ok: {name} ({time.monotonic() - started:.1f} s): {error.strip()}")
    return True


def main():
    executable = sys.argv[1]
    results = [
        check("no display", executable, environment(), "there is no display"),
        check("no X server at the display", executable, environment(DISPLAY=free_display()),
              "could not connect to display"),
        check("Qt's platform plugin missing", executable, environment(QT_QPA_PLATFORM="nosuchplugin"),
              'Could not find the Qt platform plugin "nosuchplugin"'),
    ]
    with RefusingServer() as server:
        results.append(check("a display that refuses the connection", executable,
                             environment(DISPLAY=server.display, XAUTHORITY=server.client_auth),
                             f"could not connect to display {server.display} (Authorization required"))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
