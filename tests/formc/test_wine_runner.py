# SPDX-License-Identifier: MIT
"""The Wine runner `formc preview --windows` and the Windows builds' tests go
through, without running Wine: what it does with the prefix folder it is
given. A folder it did not make is used as it is when it is a Wine prefix and
refused otherwise, with everything in it kept; only a prefix it began itself
(marked before Wine wrote into it) is made again.

    test_wine_runner.py RUNNER_FOLDER (tools/formc)
"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

wine = None


def whole_prefix(path):
    """Lays out what a Wine prefix holds, as far as the runner looks."""
    system = os.path.join(path, "drive_c", "windows", "system32")
    os.makedirs(system)
    for name in (os.path.join(path, "system.reg"), os.path.join(system, "kernel32.dll"),
                 os.path.join(system, "explorer.exe")):
        with open(name, "w") as f:
            f.write("x")


def documents(path):
    os.makedirs(os.path.join(path, "drive_c", "users", "me", "Documents"))
    with open(os.path.join(path, "drive_c", "users", "me", "Documents", "precious.txt"), "w") as f:
        f.write("a year of work")


def half_made_by_the_runner(path):
    os.mkdir(path)
    with open(os.path.join(path, wine.MAKING), "w") as f:
        f.write("begun\n")
    os.mkdir(os.path.join(path, "drive_c"))


def made_by_the_runner(path):
    whole_prefix(path)
    with open(os.path.join(path, wine.READY), "w") as f:
        f.write("made\n")


def files_under(path):
    return sorted(os.path.relpath(os.path.join(top, name), path)
                  for top, _, names in os.walk(path) for name in names)


# What the named folder holds -> what prepare does: "refused" (nothing
# touched), "used" (as it is: Wine not run, nothing written) or "made" (by
# wineboot, in a folder marked as begun).
CASES = [
    ("a person's folder of documents", documents, "refused"),
    ("a folder the runner did not make, empty", os.mkdir, "refused"),
    ("a person's own Wine prefix", whole_prefix, "used"),
    ("a prefix the runner made", made_by_the_runner, "used"),
    ("a prefix the runner began and did not finish", half_made_by_the_runner, "made"),
    ("no folder yet", lambda path: None, "made"),
]


class Prefix(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.booted = []
        runner = self

        class Offline(wine.Wine):
            """The runner with Wine's own programs left out: wineboot lays out
            a prefix, the registry and the server are not asked."""

            def check_available(self):
                pass

            def _run_quietly(self, argv, timeout, display=None):
                if argv[0] == "wineboot":
                    runner.booted.append(os.path.isfile(os.path.join(self.prefix, wine.MAKING)))
                    whole_prefix(self.prefix)

            def wait_server(self, timeout=120):
                pass

        self.Offline = Offline

    def test_only_a_prefix_the_runner_began_is_ever_emptied(self):
        for name, lay_out, outcome in CASES:
            with self.subTest(name):
                path = os.path.join(self.dir.name, name.replace(" ", "-").replace("'", ""))
                lay_out(path)
                before = files_under(path) if os.path.isdir(path) else None
                self.booted.clear()
                with contextlib.redirect_stderr(io.StringIO()):
                    if outcome == "refused":
                        with self.assertRaisesRegex(wine.WineError, "is not a Wine prefix.*left as it is"):
                            self.Offline("x86_64", path).prepare()
                    else:
                        self.Offline("x86_64", path).prepare()
                if outcome == "made":
                    self.assertEqual(self.booted, [True], "wineboot ran in a folder not marked as begun")
                    self.assertTrue(os.path.isfile(os.path.join(path, wine.READY)))
                    self.assertFalse(os.path.exists(os.path.join(path, wine.MAKING)))
                    self.assertNotIn("drive_c/users", " ".join(files_under(path)))
                else:
                    self.assertEqual(self.booted, [])
                    self.assertEqual(files_under(path), before)


class Missing(unittest.TestCase):
    def test_without_wine_the_runner_says_what_is_missing_and_exits_1(self):
        saved = wine.ARCHES["x86_64"]
        wine.ARCHES["x86_64"] = ("/nonexistent/wine64",) + saved[1:]
        self.addCleanup(wine.ARCHES.__setitem__, "x86_64", saved)
        with tempfile.TemporaryDirectory() as folder:
            prefix = os.path.join(folder, "prefix")
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                status = wine.main(["run", "--arch", "x86_64", "--prefix", prefix, "--display", ":0", "--", "a.exe"])
            self.assertEqual(status, 1, err.getvalue())
            self.assertIn("cannot run on this machine: /nonexistent/wine64 is missing", err.getvalue())
            self.assertFalse(os.path.exists(prefix))


if __name__ == "__main__":
    sys.path.insert(0, os.path.abspath(sys.argv.pop(1)))
    import formc_wine as wine  # noqa: E402,F811
    unittest.main(verbosity=2)
