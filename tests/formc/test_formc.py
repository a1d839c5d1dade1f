# SPDX-License-Identifier: MIT
"""formc as a person meets it: the line it prints for each fault of a
description (FILE:LINE:COL: error: what was expected, what was found), every
fault of a file in one run and then how many, and its exit status; its help,
version and usage errors; and --embed, which writes nothing when the
description is broken and leaves an unchanged output untouched.

    test_formc.py FORMC
"""

import os
import resource
import subprocess
import sys
import tempfile
import unittest

FORMC = PREVIEW = None

FORM = "object Form1: TForm1\n{}end\n"

# File content with one fault -> the exact line formc prints for it, after "broken.form:".
BROKEN = [
    ("missing '='", FORM.format("  Left 750\n"),
     "2:8: error: expected '=' after the property name Left, found the integer 750"),
    ("unknown property", FORM.format("  object Memo1: TMemo\n    Positon.X = 1\n  end\n"),
     "3:5: error: in Form1.Memo1 (TMemo): unknown property 'Positon.X'; did you mean 'Position.X'?"),
    ("value of the wrong kind", FORM.format("  Left = 'abc'\n"),
     "2:10: error: in Form1 (TForm1): property 'Left' (Integer): expected an integer, found the string 'abc'"),
    ("place past the screen", FORM.format("  Top = 2147483647\n"),
     "2:9: error: in Form1 (TForm1): property 'Top' (Integer): expected an integer from -32767 to 32767, "
     "found the integer 2147483647"),
    ("curly quotes", FORM.format("  Caption = \u201cForm1\u201d\n"),
     "2:13: error: unexpected character '\u201c' (U+201C); a string is written between straight quotes: 'text'"),
    ("bad UTF-8", FORM.format("  Caption = '\udcff'\n"),
     "2:14: error: invalid UTF-8: the byte 0xFF cannot start a character"),
    ("NUL byte", FORM.format("  Caption = 'a\0'\n"),
     "2:15: error: a NUL byte is not allowed in a description"),
    ("CRLF line ends", FORM.format("  Left = 1\r\n  Top 2\r\n").replace("\n", "\r\n").replace("\r\r", "\r"),
     "3:7: error: expected '=' after the property name Top, found the integer 2"),
    ("cut short", "object Form1: TForm1\n  Left = 1\n",
     "3:1: error: expected a property, 'object' or 'end' in Form1, found the end of the description"),
    ("empty file", "", "1:1: error: expected 'object', found an empty description"),
    ("enormous file", (FORM.format("") + "//").ljust((1 << 20) + 1, "x"),
     "1:1: error: the description is 1048577 bytes long; at most 1048576 are accepted"),
]

# Arguments -> the first line on stderr; each is followed by the usage and exit status 2.
USAGE = [
    ([], "formc: no command given"),
    (["--check"], "formc: --check needs at least one file"),
    (["--verify", "a.form"], "formc: unknown command '--verify'"),
    (["--embed"], "formc: --embed needs the file to write"),
    (["--embed", "out.cpp", "Unit1.form"], "formc: expected NAME=FILE, found 'Unit1.form'"),
    # Qt would ignore these and draw at scale 1.
    (["screenshot", "--scale", "0x2", "a.form", "a.png"], "formc: --scale takes a number from 0.5 to 4, found '0x2'"),
    (["screenshot", "--scale", "1,5", "a.form", "a.png"], "formc: --scale takes a number from 0.5 to 4, found '1,5'"),
]


def run(args, cwd):
    done = subprocess.run([FORMC] + args, cwd=cwd, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))


class Formc(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.cwd = self.dir.name
        write(os.path.join(self.cwd, "good.form"), FORM.format("  object Memo1: TMemo\n  end\n"))

    def test_broken_file_gives_a_line_naming_file_line_column_then_the_count_and_status_1(self):
        for name, text, line in BROKEN:
            with self.subTest(name):
                write(os.path.join(self.cwd, "broken.form"), text)
                status, out, err = run(["--check", "broken.form"], self.cwd)
                self.assertEqual((status, out, err), (1, "", "broken.form:" + line + "\nbroken.form: 1 error\n"))

    def test_usage_errors_say_what_is_wrong_and_exit_2(self):
        for args, first in USAGE:
            with self.subTest(" ".join(args) or "no arguments"):
                status, out, err = run(args, self.cwd)
                self.assertEqual(status, 2)
                lines = err.splitlines()
                self.assertEqual(lines[0], first)
                self.assertTrue(lines[1].startswith("usage: formc --check FILE..."), err)

    def test_unreadable_inputs_are_named_with_the_reason(self):
        os.mkdir(os.path.join(self.cwd, "folder.form"))
        for path, reason in [("missing.form", "No such file or directory"), ("folder.form", "it is a folder")]:
            with self.subTest(path):
                status, _, err = run(["--check", path], self.cwd)
                self.assertEqual((status, err), (1, f"{path}: error: cannot read the file: {reason}\n"))

    def test_every_broken_file_is_reported_and_good_ones_are_silent(self):
        write(os.path.join(self.cwd, "a.form"), FORM.format("  Lefft = 1\n"))
        write(os.path.join(self.cwd, "b.form"), FORM.format("  Top = x\n"))
        status, _, err = run(["--check", "a.form", "good.form", "b.form"], self.cwd)
        self.assertEqual(status, 1)
        self.assertEqual(err.splitlines(), [
            "a.form:2:3: error: in Form1 (TForm1): unknown property 'Lefft'; did you mean 'Left'?",
            "a.form: 1 error",
            "b.form:2:9: error: in Form1 (TForm1): property 'Top' (Integer): expected an integer, found 'x'",
            "b.form: 1 error",
        ])

    def test_embed_writes_nothing_for_a_broken_file(self):
        write(os.path.join(self.cwd, "broken.form"), FORM.format("  Left 1\n"))
        status, _, err = run(["--embed", "out.cpp", "TFORM1=broken.form"], self.cwd)
        self.assertEqual(status, 1, err)
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "out.cpp")))

    def test_embed_rewrites_only_what_changed(self):
        out = os.path.join(self.cwd, "out.cpp")
        self.assertEqual(run(["--embed", "out.cpp", "TFORM1=good.form"], self.cwd)[0], 0)
        with open(out) as f:
            self.assertIn('{"TFORM1"sv,', f.read())
        os.utime(out, (1, 1))  # a time no rewrite could leave
        self.assertEqual(run(["--embed", "out.cpp", "TFORM1=good.form"], self.cwd)[0], 0)
        self.assertEqual(os.stat(out).st_mtime, 1, "an unchanged output was rewritten")


# A file with several faults -> every line formc prints for it, after "broken.form:".
SEVERAL = [
    ("a fault in each kind of statement",
     FORM.format("  Left 750\n  Caption = 'x\n  Top = 'abc'\n  object Memo1 TMemo\n    Positon.X = 1\n  end\n"
                 "  object Memo2: TMemo\n    Positon.X = 1\n    Size.Width = 'a'\n  end\n  Lefft = 3\n"),
     ["2:8: error: expected '=' after the property name Left, found the integer 750",
      "3:13: error: unterminated string",
      "4:9: error: in Form1 (TForm1): property 'Top' (Integer): expected an integer, found the string 'abc'",
      "5:16: error: expected ':' between the object's name and its class, found 'TMemo'",
      "9:5: error: in Form1.Memo2 (TMemo): unknown property 'Positon.X'; did you mean 'Position.X'?",
      "10:18: error: in Form1.Memo2 (TMemo): property 'Size.Width' (Single): expected a number, found the string 'a'",
      "12:3: error: in Form1 (TForm1): unknown property 'Lefft'; did you mean 'Left'?",
      " 7 errors"]),
    ("a fault, then one nothing can be read past: what was read is not loaded",
     "object Form1: TForm1\n  Left = x\n  Top = #\n  Caption = 'a'\n",
     ["3:9: error: expected a decimal character code after '#'",
      "5:1: error: expected a property, 'object' or 'end' in Form1, found the end of the description",
      " 2 errors"]),
    ("a repeated property and a misspelt class", FORM.format("  Left = 1\n  Left = 2\n  object M: TMemmo\n  end\n"),
     ["3:3: error: in Form1 (TForm1): property 'Left' is already set at line 2",
      "4:13: error: in Form1.M (TMemmo): unknown class 'TMemmo'; did you mean 'TMemo'?",
      " 2 errors"]),
]


class Faults(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.cwd = self.dir.name

    def test_every_fault_of_a_file_in_one_run_then_the_count(self):
        for name, text, lines in SEVERAL:
            with self.subTest(name):
                write(os.path.join(self.cwd, "broken.form"), text)
                status, out, err = run(["--check", "broken.form"], self.cwd)
                self.assertEqual((status, out), (1, ""))
                self.assertEqual(err.splitlines(), ["broken.form:" + line for line in lines])

    def test_at_most_fifty_faults_are_listed(self):
        write(os.path.join(self.cwd, "many.form"), FORM.format("  Lefft = 1\n" * 80))
        status, _, err = run(["--check", "many.form"], self.cwd)
        lines = err.splitlines()
        self.assertEqual((status, len(lines)), (1, 51), err)
        self.assertEqual(lines[49], "many.form:51:3: error: in Form1 (TForm1): unknown property 'Lefft'; "
                                    "did you mean 'Left'?")
        self.assertEqual(lines[50], "many.form: 50 errors; stopped there, the most one run lists")


class Commands(unittest.TestCase):
    def test_help_prints_the_usage_on_stdout_and_exits_0(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag):
                status, out, err = run([flag], ".")
                self.assertEqual((status, err), (0, ""))
                for command in ("--check FILE", "--embed OUT.cpp", "format", "preview", "screenshot", "Exit status"):
                    self.assertIn(command, out)

    def test_preview_on_windows_keeps_a_prefix_folder_it_did_not_make(self):
        with tempfile.TemporaryDirectory() as folder:
            home = os.path.join(folder, "home")
            os.makedirs(os.path.join(home, "Documents"))
            write(os.path.join(home, "Documents", "precious.txt"), "a year of work")
            write(os.path.join(folder, "good.form"), FORM.format(""))
            env = dict(os.environ, FORMC_WINE_PREFIX=home, FORMC_WINDOWS_PREVIEW=FORMC, DISPLAY=":0")
            done = subprocess.run([FORMC, "preview", "--windows", "good.form"], cwd=folder, env=env,
                                  capture_output=True, timeout=60)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertTrue(os.path.exists(os.path.join(home, "Documents", "precious.txt")), done.stderr)
            if os.path.exists("/usr/lib/wine/wine64"):
                self.assertIn(b"it is left as it is", done.stderr)

    def test_a_screenshot_of_a_faulty_description_names_its_faults_and_shows_nothing(self):
        if not os.path.exists(PREVIEW):
            self.skipTest(f"{PREVIEW} is not built")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "broken.form")
            write(path, FORM.format("  Left 750\n"))
            done = subprocess.run([FORMC, "screenshot", path, os.path.join(folder, "out.png")], capture_output=True,
                                  timeout=60, env=dict(os.environ, XDG_RUNTIME_DIR=folder))
            self.assertEqual((done.returncode, done.stderr.decode().splitlines()), (1, [
                f"{path}:2:8: error: expected '=' after the property name Left, found the integer 750",
                f"{path}: 1 error"]))
            self.assertFalse(os.path.exists(os.path.join(folder, "out.png")))

    def test_a_file_past_the_size_limit_is_refused_by_its_size_not_read_whole(self):
        if not os.path.exists(PREVIEW):
            self.skipTest(f"{PREVIEW} is not built")
        if b"asan" in subprocess.run(["ldd", FORMC], capture_output=True).stdout:
            self.skipTest("the address sanitizer takes more address space than the limit below")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "huge.form")
            with open(path, "wb") as f:
                f.truncate(1 << 30)  # sparse: no disk is taken

            def small_memory():
                # Room for the preview and Qt, not for the file.
                resource.setrlimit(resource.RLIMIT_AS, (768 << 20, 768 << 20))
            done = subprocess.run([FORMC, "screenshot", path, os.path.join(folder, "out.png")], capture_output=True,
                                  timeout=60, preexec_fn=small_memory, env=dict(os.environ, XDG_RUNTIME_DIR=folder))
            self.assertEqual((done.returncode, done.stderr.decode().splitlines()), (1, [
                f"{path}:1:1: error: the description is 1073741824 bytes long; at most 1048576 are accepted",
                f"{path}: 1 error"]))

    def test_version_names_the_release(self):
        status, out, _ = run(["--version"], ".")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"^formc \d+\.\d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    FORMC = os.path.abspath(sys.argv.pop(1))
    PREVIEW = os.path.join(os.path.dirname(FORMC), "formc-preview")
    unittest.main(verbosity=2)
