# SPDX-License-Identifier: MIT
"""`formc format`: the canonical layout of a small description with comments,
numbers and strings spelt many ways; formatting twice changes nothing, over
the repository's descriptions and the hostile corpora of the fuzzer and the
reliability probes (a description that does not read is refused with its
fault, status 1, and nothing else); --in-place rewrites only what changes.
That the formatted text reads to the same tree formc checks itself on every
run, and refuses to write otherwise.

    test_format.py FORMC SOURCE_DIR
"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

FORMC = SOURCE = None

MESSY = (
    "\ufeff// Form1, as a person left it\r\n"
    "object   Form1 :TForm1   // the main form\r\n"
    "\tCaption='it''s'#10'done'   Left=+0750\r\n"
    "\r\n\r\n"
    "  FormFactor.Devices=[ Desktop ,Phone ]\r\n"
    "        object Memo1:TMemo\r\n"
    "Position.X=1.50e2 Position.Y = 56  // kept with its statement\r\n"
    "      Text = // moved before it\r\n"
    "        #233't'#233\r\n"
    "  end\r\n"
    "end\r\n"
)
CANONICAL = (
    "// Form1, as a person left it\n"
    "object Form1: TForm1 // the main form\n"
    "  Caption = 'it''s'#10'done'\n"
    "  Left = 750\n"
    "\n"
    "  FormFactor.Devices = [Desktop, Phone]\n"
    "  object Memo1: TMemo\n"
    "    Position.X = 150.0\n"
    "    Position.Y = 56 // kept with its statement\n"
    "    // moved before it\n"
    "    Text = '\u00e9t\u00e9'\n"
    "  end\n"
    "end\n"
)


def formc(*args, cwd=None):
    done = subprocess.run([FORMC, *args], capture_output=True, timeout=60, cwd=cwd)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


class Format(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        return path

    def test_one_layout_keeping_comments_and_order(self):
        status, out, err = formc("format", self.write("messy.form", MESSY))
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, CANONICAL)

    def test_formatting_twice_changes_nothing_and_unreadable_ones_are_refused(self):
        files = [os.path.join(SOURCE, "Unit1.form")]
        for corpus in ("tests/fuzz/corpus", "tests/reliability/probes"):
            files += sorted(glob.glob(os.path.join(SOURCE, corpus, "*.form")))
        self.assertGreater(len(files), 10)
        for path in files:
            with self.subTest(os.path.relpath(path, SOURCE)):
                status, once, err = formc("format", path)
                if status == 1:
                    self.assertRegex(err, r"^[^\n]+:\d+:\d+: error: [^\n]+\n$")
                    continue
                self.assertEqual((status, err), (0, ""))
                status, twice, err = formc("format", self.write("once.form", once))
                self.assertEqual((status, err, twice), (0, "", once))

    def test_a_layout_longer_than_a_description_may_be_is_refused_as_such(self):
        # 920 KB that read well; two spaces and two around each '=' make
        # it 1.8 MB.
        text = "object Form1: TForm1\n" + "A=1\n" * 230000 + "end\n"
        path = self.write("big.form", text)
        for args in (["format", path], ["format", "--in-place", path]):
            with self.subTest(" ".join(args[:-1])):
                self.assertEqual(formc(*args), (1, "", f"{path}: error: the formatted text would be 1840025 bytes "
                                                      "long, past the 1048576 a description may hold; it is left "
                                                      "as it was\n"))
                with open(path, encoding="utf-8") as f:
                    self.assertEqual(f.read(), text)

    def test_in_place_rewrites_only_what_changes(self):
        path = self.write("messy.form", MESSY)
        self.assertEqual(formc("format", "--in-place", path), (0, "", ""))
        with open(path, encoding="utf-8") as f:
            self.assertEqual(f.read(), CANONICAL)
        os.utime(path, (1, 1))
        self.assertEqual(formc("format", "--in-place", path), (0, "", ""))
        self.assertEqual(os.stat(path).st_mtime, 1, "a formatted file was rewritten")


if __name__ == "__main__":
    FORMC = os.path.abspath(sys.argv.pop(1))
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
