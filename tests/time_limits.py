# SPDX-License-Identifier: MIT
"""Every test of a build has a time limit, so that a test that hangs fails
with its name instead of stopping the run: lists the build's tests as CTest
sees them (the GoogleTest tests included, discovered as they are when the
tests run) and names each one without a TIMEOUT.

    time_limits.py CTEST BUILD_DIR
"""

import json
import subprocess
import sys


def main(ctest, build_dir):
    done = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit("ctest could not list the tests:\n" + done.stderr)
    tests = json.loads(done.stdout)["tests"]
    # ctest stands a test named *_NOT_BUILT in for an executable that is not
    # built yet; it fails by itself.
    unlimited = [t["name"] for t in tests
                 if not t["name"].endswith("_NOT_BUILT")
                 and not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0 for p in t.get("properties", []))]
    if unlimited:
        sys.exit(f"{len(unlimited)} of {len(tests)} tests have no TIMEOUT:\n  " + "\n  ".join(unlimited))
    print(f"all {len(tests)} tests have a TIMEOUT")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
