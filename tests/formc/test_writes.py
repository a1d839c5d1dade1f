# SPDX-License-Identifier: MIT
"""The files formc is given and the files it writes. Each file it writes
(format --in-place, --embed, screenshot) is whole or untouched: past the
file size limit or on a full disk the old file is kept byte for byte, the
failure is said, and nothing is left beside it; a good write keeps the old
file's permissions and writes through a symbolic link to its target. It never
writes its output over its input. A path whose status cannot be read is
answered with a message and status 1 by every command, never an abort.

    test_writes.py FORMC
"""

import contextlib
import glob
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

FORMC = None
RUNTIME = tempfile.TemporaryDirectory()

GOOD = "object Form1: TForm1\n  ClientWidth = 200\n  ClientHeight = 100\nend\n"
# Reads well, and its canonical layout is other bytes, longer than LIMIT.
MESSY = "object Form1:TForm1\n  Caption='" + "x" * 600 + "'\nend\n"
LIMIT = 128  # bytes: less than each command below writes


def writers():
    """(name, arguments, the file written) of every command that writes a file."""
    rows = [("format --in-place", ["format", "--in-place", "messy.form"], "messy.form"),
            ("--embed", ["--embed", "out.cpp", "TFORM1=messy.form"], "out.cpp")]
    if os.path.exists(os.path.join(os.path.dirname(FORMC), "formc-preview")):
        rows.append(("screenshot", ["screenshot", "good.form", "out.png"], "out.png"))
    return rows


def run(args, cwd, limit=None, user=None):
    def before():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        if user is not None:
            os.setuid(user)
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["XDG_RUNTIME_DIR"] = RUNTIME.name  # where Qt looks for it, lest it say so
    done = subprocess.run([FORMC, *args], cwd=cwd, capture_output=True, timeout=60, preexec_fn=before, env=env)
    return done.returncode, done.stderr.decode("utf-8", "replace")


def lay_out(folder):
    for name, text in (("good.form", GOOD), ("messy.form", MESSY), ("out.cpp", "// an earlier output\n"),
                       ("out.png", "an earlier picture")):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


def contents(folder):
    result = {}
    for path in sorted(glob.glob(os.path.join(folder, "**"), recursive=True, include_hidden=True)):
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                result[os.path.relpath(path, folder)] = f.read()
    return result


@contextlib.contextmanager
def small_filesystem():
    """A 1 MiB tmpfs, or None where this user may not mount one."""
    with tempfile.TemporaryDirectory() as folder:
        if os.geteuid() != 0 or not shutil.which("mount"):
            yield None
            return
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder], capture_output=True)
        if mounted.returncode != 0:
            yield None
            return
        try:
            yield folder
        finally:
            subprocess.run(["umount", folder], check=True)


def fill(folder):
    """Writes into folder until its file system is full."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(fd, b"\0" * 4096):
            pass
    except OSError:
        pass
    finally:
        os.close(fd)


class Writes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.cwd = self.dir.name
        lay_out(self.cwd)

    def test_a_write_past_the_file_size_limit_leaves_the_old_file_whole(self):
        for name, args, target in writers():
            with self.subTest(name):
                before = contents(self.cwd)
                status, err = run(args, self.cwd, limit=LIMIT)
                self.assertEqual(status, 1, err)
                self.assertIn(f"{target}: error: cannot write the file: File too large; it is left as it was", err)
                self.assertEqual(contents(self.cwd), before)

    def test_a_write_to_a_full_disk_leaves_the_old_file_whole(self):
        with small_filesystem() as folder:
            if folder is None:
                self.skipTest("a small file system needs a tmpfs mount, which only root may make")
            lay_out(folder)
            fill(folder)
            for name, args, target in writers():
                with self.subTest(name):
                    before = contents(folder)
                    status, err = run(args, folder)
                    self.assertEqual(status, 1, err)
                    self.assertIn(f"{target}: error: cannot write the file: No space left on device", err)
                    self.assertEqual(contents(folder), before)

    def test_a_write_keeps_the_permissions_and_goes_through_a_link(self):
        os.mkdir(os.path.join(self.cwd, "real"))
        for name, args, target in writers():
            with self.subTest(name):
                real = os.path.join(self.cwd, "real", target)
                os.replace(os.path.join(self.cwd, target), real)
                os.chmod(real, 0o640)
                os.symlink(os.path.join("real", target), os.path.join(self.cwd, target))
                status, err = run(args, self.cwd)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(os.path.islink(os.path.join(self.cwd, target)), "the link was replaced")
                self.assertEqual(stat.S_IMODE(os.stat(real).st_mode), 0o640)
                with open(real, "rb") as f:
                    self.assertNotIn(f.read(), (MESSY.encode(), b"// an earlier output\n", b"an earlier picture"))
                self.assertEqual([f for f in os.listdir(os.path.join(self.cwd, "real")) if f.startswith(".")], [])


# The output named by another name of the input -> what formc says; status 2.
SAME_FILE = [
    ("screenshot FILE FILE", "good.form", ["screenshot", "good.form", "good.form"],
     "formc: screenshot: good.form is the description itself; name another file for the PNG"),
    ("screenshot through a link to the input", "link.form", ["screenshot", "good.form", "link.form"],
     "formc: screenshot: link.form is the description itself; name another file for the PNG"),
    ("screenshot to a hard link of the input", "hard.form", ["screenshot", "good.form", "hard.form"],
     "formc: screenshot: hard.form is the description itself; name another file for the PNG"),
    ("--embed over its input", "good.form", ["--embed", "good.form", "TFORM1=link.form"],
     "formc: --embed: good.form is the description TFORM1; name another file to write"),
]


class OutputOverInput(unittest.TestCase):
    def test_an_output_that_is_the_input_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            lay_out(folder)
            os.symlink("good.form", os.path.join(folder, "link.form"))
            os.link(os.path.join(folder, "good.form"), os.path.join(folder, "hard.form"))
            for name, _, args, message in SAME_FILE:
                with self.subTest(name):
                    status, err = run(args, folder)
                    self.assertEqual((status, err.splitlines()[0]), (2, message))
                    with open(os.path.join(folder, "good.form")) as f:
                        self.assertEqual(f.read(), GOOD)


# Every command -> its arguments with the path in place of FILE.
COMMANDS = [
    ("--check", ["--check", "FILE"]),
    ("--embed", ["--embed", "out.cpp", "TFORM1=FILE"]),
    ("format", ["format", "FILE"]),
    ("format --in-place", ["format", "--in-place", "FILE"]),
    ("preview", ["preview", "FILE"]),
    ("preview --windows", ["preview", "--windows", "FILE"]),
    ("screenshot", ["screenshot", "FILE", "out.png"]),
]


class UnreadablePaths(unittest.TestCase):
    def test_a_path_whose_status_cannot_be_read_is_a_message_and_status_1(self):
        with tempfile.TemporaryDirectory() as folder:
            os.chmod(folder, 0o755)
            os.symlink("loop.form", os.path.join(folder, "loop.form"))
            os.makedirs(os.path.join(folder, "locked"), mode=0o700)
            # As root every folder may be searched: the check runs as nobody.
            user = 65534 if os.geteuid() == 0 else None
            paths = [("loop.form", "Too many levels of symbolic links", None),
                     ("n" * 300 + ".form", "File name too long", None),
                     ("locked/Unit1.form", "Permission denied", user)]
            for path, reason, as_user in paths:
                for name, args in COMMANDS:
                    with self.subTest(f"{name} {path[:20]}"):
                        status, err = run([path if a == "FILE" else a.replace("FILE", path) for a in args],
                                          folder, user=as_user)
                        self.assertEqual((status, err), (1, f"{path}: error: cannot read the file: {reason}\n"))


if __name__ == "__main__":
    FORMC = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
