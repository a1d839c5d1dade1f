# SPDX-License-Identifier: MIT
"""What formc --embed writes carries each description byte for byte: the
descriptions below are embedded, the written source is compiled into a small
program that writes every embedded text back to a file, and each file is
compared with the one it came from. They hold what a C++ literal can get
wrong: control characters (a tab, a CR, DEL, an escape) and non-ASCII bytes
next to digits, quotes, backslashes, trigraph-like and escape-like text, a
byte order mark, and the largest description formc accepts.

    test_embed.py FORMC CXX SOURCE_DIR
"""

import os
import subprocess
import sys
import tempfile

MAX_BYTES = 1 << 20  # the reader's limit on a whole description


def largest():
    """A valid description of exactly MAX_BYTES, filled with comments that
    mix every kind of byte above with digits."""
    head = b"object Form1: TForm1\n  Left =\t1\n"
    tail = b"end\n"
    line = "// \t0\x011\x7f2\x1b3 \xe9\u20ac4 \U0001F6005 '6' \"7\" \\8 \\x9 ??=0\n".encode("utf-8")
    body = bytearray()
    while len(head) + len(body) + len(line) + len(tail) <= MAX_BYTES:
        body += line
    filler = MAX_BYTES - len(head) - len(body) - len(tail)
    body += b"//" + b"9" * (filler - 3) + b"\n" if filler >= 3 else b" " * filler
    text = head + bytes(body) + tail
    assert len(text) == MAX_BYTES, len(text)
    return text


CASES = {
    # A tab or a CR just before a digit, in whitespace and in comments; the
    # other control characters a comment may hold, each before a digit.
    "CONTROLS": b"object Form1: TForm1\r  Left =\t12\r  Top =\r34\r\n  ClientWidth =\t\t5\n"
                b"  // \x011\x022\x033\x077\x088\x0b9\x0c0\x0e1\x1f2\x7f3 \x1b[0m4\t5\n"
                b"  Caption = '\t1'#9'2'\nend",
    # Quotes and backslashes in strings and comments, some before digits, and
    # text a C++ compiler might read as an escape or a trigraph.
    "QUOTES": b"object Form1: TForm1\n  Caption = 'it''s \"1\" \\2 \\\\ \\n \\x41 \\101 \\u00e9 ??= ??/'\n"
              b"  // \"\\\"\\0 ''' \\\n"
              b"end\n",
    # UTF-8 of two, three and four bytes, each before a digit, and a byte order mark.
    "NONASCII": "\ufeffobject Form1: TForm1\n  Caption = 'caf\u00e91 \u20ac2 \U0001F6003 \u00ff4'\n"
                "  // \u00e95\u20ac6\U0001F6007\n"
                "end\n".encode("utf-8"),
    "LARGEST": largest(),
}


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=300, **kwargs)


def first_difference(a, b):
    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return f"at byte {at}: expected {a[at:at + 16]!r}, found {b[at:at + 16]!r} (sizes {len(a)} and {len(b)})"


def main(formc, cxx, source_dir):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        inputs = []
        for name, text in CASES.items():
            path = os.path.join(work, name + ".form")
            with open(path, "wb") as f:
                f.write(text)
            inputs.append(f"{name}={path}")

        # The largest description is the largest accepted: one byte more is refused.
        too_large = os.path.join(work, "too-large.form")
        with open(too_large, "wb") as f:
            f.write(CASES["LARGEST"] + b"\n")
        if run([formc, "--check", too_large]).returncode != 1:
            failures.append(f"formc accepted a description of {MAX_BYTES + 1} bytes")

        source = os.path.join(work, "embedded.cpp")
        done = run([formc, "--embed", source, *inputs])
        if done.returncode != 0:
            sys.exit("formc --embed failed:\n" + done.stderr.decode(errors="replace"))

        program = os.path.join(work, "dump.cpp")
        with open(program, "w", encoding="utf-8") as f:
            f.write('#include <cstdio>\n#include <string>\n#include "EmbeddedDescriptions.h"\n'
                    "int main(int argc, char** argv) {\n"
                    "    if (argc != 2) return 2;\n"
                    "    for (const framework::TEmbeddedDescription& d : framework::EmbeddedDescriptions) {\n"
                    "        const std::string path = std::string(argv[1]) + '/' + std::string(d.Name) + \".out\";\n"
                    "        std::FILE* f = std::fopen(path.c_str(), \"wb\");\n"
                    "        if (f == nullptr || std::fwrite(d.Text.data(), 1, d.Text.size(), f) != d.Text.size()) return 1;\n"
                    "        std::fclose(f);\n"
                    "    }\n"
                    "    std::printf(\"%zu\\n\", framework::EmbeddedDescriptions.size());\n"
                    "}\n")
        dump = os.path.join(work, "dump")
        done = run([cxx, "-std=c++20", "-w", "-I", os.path.join(source_dir, "framework", "src"),
                    source, program, "-o", dump])
        if done.returncode != 0:
            sys.exit("the source formc wrote does not compile:\n" + done.stderr.decode(errors="replace")[-4000:])
        done = run([dump, work])
        if done.returncode != 0:
            sys.exit(f"the program with the embedded descriptions failed with status {done.returncode}")
        if done.stdout.decode().strip() != str(len(CASES)):
            failures.append(f"{len(CASES)} descriptions embedded, the program holds {done.stdout.decode().strip()}")

        for name, text in CASES.items():
            out = os.path.join(work, name + ".out")
            if not os.path.exists(out):
                failures.append(f"{name}: not in the program")
                continue
            with open(out, "rb") as f:
                embedded = f.read()
            if embedded != text:
                failures.append(f"{name}: the embedded text differs from the file {first_difference(text, embedded)}")
            else:
                print(f"{name}: {len(text)} bytes, the same")

    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
