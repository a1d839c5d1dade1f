# SPDX-License-Identifier: MIT
"""`formc screenshot`, without a display, against the program itself: the
PNG of Unit1.form is exactly the client area's size (368 x 180, and 552 x 270
at --scale 1.5), and pixel for pixel what the program shows on a private X
server, and what the README shows (docs/screenshot-linux.png: when the form
changes, `formc screenshot Unit1.form docs/screenshot-linux.png` renews it).

    test_screenshot.py FORMC PROGRAM UNIT1_FORM OUT_DIR [README_SCREENSHOT]
"""

import os
import subprocess
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "linux"))
from xsession import Session, SessionError  # noqa: E402


def read_png(path):
    """(width, height, rgb bytes) of an 8-bit RGB or RGBA PNG, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: a PNG this reader does not take (depth {depth}, colour {colour})")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line) if channels == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
        previous = line
    return width, height, b"".join(rows)


def main():
    formc, program, form, out_dir = sys.argv[1:5]
    os.makedirs(out_dir, exist_ok=True)
    failures = []
    for scale, size in (("1", (368, 180)), ("1.5", (552, 270))):
        png = os.path.join(out_dir, f"formc-{scale}.png")
        done = subprocess.run([formc, "screenshot", "--scale", scale, form, png], capture_output=True, timeout=60,
                              env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        if done.returncode != 0:
            failures.append(f"formc screenshot --scale {scale} failed: {done.stderr.decode()}")
            continue
        width, height, _ = read_png(png)
        if (width, height) != size:
            failures.append(f"--scale {scale}: the PNG is {width} x {height}, expected {size[0]} x {size[1]}")

    with Session() as session:
        running = session.start([program])
        window = session.wait_window("Form1", running)
        shown = session.wait_painted(window)
        shown.save_png(os.path.join(out_dir, "program.png"))
        session.close_politely(window)
        running.wait_exit(30)
    width, height, rgb = read_png(os.path.join(out_dir, "formc-1.png"))
    if (width, height) != (shown.width, shown.height):
        failures.append(f"the program's client area is {shown.width} x {shown.height}, formc's {width} x {height}")
    elif rgb != bytes(shown.rgb):
        differ = sum(rgb[i:i + 3] != bytes(shown.rgb[i:i + 3]) for i in range(0, len(rgb), 3))
        failures.append(f"{differ} of {width * height} pixels differ from the program's window "
                        f"(both in {out_dir})")
    if len(sys.argv) > 5 and read_png(sys.argv[5])[2] != rgb:
        failures.append(f"{sys.argv[5]} is not the form as it is now: formc screenshot {form} {sys.argv[5]}")
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("all checks passed: the screenshot is the client area, as the program shows it")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except SessionError as e:
        sys.exit(f"FAILED: {e}")
