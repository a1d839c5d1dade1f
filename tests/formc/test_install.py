# SPDX-License-Identifier: MIT
"""formc as `cmake --install <build> --component formc` installs it: formc,
formc-preview, the Wine runner formc-wine and the manual page, and an
installed formc that runs the Wine runner installed beside it, nothing from
the source tree or the build.

    test_install.py CMAKE BUILD_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

CMAKE = BUILD = None

# Stands in for the Wine runner: writes down how formc ran it.
RUNNER = """#!/usr/bin/python3
import os, sys
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ran"), "w") as f:
    f.write("\\n".join(sys.argv[1:]))
"""


class Installed(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.root = os.path.join(self.dir.name, "usr")
        done = subprocess.run([CMAKE, "--install", BUILD, "--component", "formc", "--prefix", self.root],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_formc_its_programs_and_its_manual_are_installed(self):
        for name in ("bin/formc", "bin/formc-preview", "bin/formc-wine", "share/man/man1/formc.1.gz"):
            with self.subTest(name):
                self.assertTrue(os.path.isfile(os.path.join(self.root, name)))
        self.assertTrue(os.access(os.path.join(self.root, "bin", "formc-wine"), os.X_OK))

    def test_preview_on_windows_runs_the_wine_runner_installed_beside_formc(self):
        bin_dir = os.path.join(self.root, "bin")
        with open(os.path.join(bin_dir, "formc-wine"), "w") as f:
            f.write(RUNNER)
        form = os.path.join(self.dir.name, "Unit1.form")
        with open(form, "w") as f:
            f.write("object Form1: TForm1\nend\n")
        preview = os.path.join(self.dir.name, "formc-preview.exe")
        with open(preview, "w") as f:
            f.write("stands in for the Windows build's preview")
        env = dict(os.environ, DISPLAY=":7", FORMC_WINDOWS_PREVIEW=preview, FORMC_WINE_PREFIX="/nonexistent/prefix")
        done = subprocess.run([os.path.join(bin_dir, "formc"), "preview", "--windows", form], env=env,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(bin_dir, "ran")) as f:
            self.assertEqual(f.read().split("\n"), [
                "run", "--arch", "x86_64", "--prefix", "/nonexistent/prefix", "--display", ":7", "--", preview,
                "Z:" + form.replace("/", "\\")])


if __name__ == "__main__":
    CMAKE, BUILD = sys.argv.pop(1), os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
