#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws Zanterel's icon from its vector drawing and writes every file made from it.

From resources/icon/drawing.json it writes, relative to the output folder:
  Zanterel.ico               64, 48, 32, 24, 16 px at 8 bits per pixel (palette + AND mask),
                             256, 64, 48, 32, 24, 16 px at 32 bits per pixel, stored as PNG
                             (Windows reads PNG icon images of any size since Vista; a
                             palette image has no PNG form there and stays a DIB)
  icon/Zanterel-<n>.png      the 32-bit renderings for the Linux hicolor theme
  icon/Zanterel.svg          the same drawing, scalable

Only the standard library is used and nothing depends on time, locale or hash
order, so the same drawing always gives byte-identical files (for one zlib build,
which compresses the PNGs). --check compares a fresh rendering with the files
already in a folder instead of writing.
"""

import argparse
import json
import math
import pathlib
import struct
import sys
import zlib

PNG_SIZES = (16, 24, 32, 48, 64, 256)
ICO_IMAGES = (  # (size, bits per pixel) in directory order
    (64, 8), (48, 8), (32, 8), (24, 8), (16, 8),
    (256, 32), (64, 32), (48, 32), (32, 32), (24, 32), (16, 32),
)


class DrawingError(Exception):
    pass


# ---- the drawing ---------------------------------------------------------------------------

def parseColour(text, where):
    if not (isinstance(text, str) and len(text) == 7 and text[0] == "#"):
        raise DrawingError(f"{where}: colour {text!r} is not of the form #RRGGBB")
    try:
        return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
    except ValueError:
        raise DrawingError(f"{where}: colour {text!r} is not of the form #RRGGBB") from None


def loadDrawing(path):
    try:
        drawing = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        raise DrawingError(f"{path}: cannot read the drawing: {e}") from None
    required = {"rect": ("x", "y", "w", "h", "r"), "line": ("x1", "y1", "x2", "y2", "width", "stroke")}
    for i, shape in enumerate(drawing.get("shapes", [])):
        where = f"{path}: shape {i}"
        kind = shape.get("kind")
        if kind not in required:
            raise DrawingError(f"{where}: kind {kind!r} is not one of {sorted(required)}")
        missing = [k for k in required[kind] if k not in shape]
        if missing:
            raise DrawingError(f"{where} ({kind}): missing {', '.join(missing)}")
        for key in ("fill", "stroke"):
            if key in shape:
                parseColour(shape[key], where)
    if not isinstance(drawing.get("size"), int) or not drawing.get("shapes"):
        raise DrawingError(f"{path}: expected an integer 'size' and a non-empty 'shapes' list")
    return drawing


# ---- rendering -----------------------------------------------------------------------------
# Each shape is a signed distance field (negative inside, in drawing units); a pixel's
# coverage is its distance in pixels mapped to [0, 1] across a one-pixel band. Only
# +, -, *, / and sqrt are used: all exactly rounded, so results do not depend on libm.

def roundRectDistance(shape):
    cx, cy = shape["x"] + shape["w"] / 2, shape["y"] + shape["h"] / 2
    r = shape["r"]
    ix, iy = shape["w"] / 2 - r, shape["h"] / 2 - r

    def distance(px, py):
        qx, qy = abs(px - cx) - ix, abs(py - cy) - iy
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0) - r
    return distance


def flatLineDistance(shape):
    # A stroke with flat caps is a box along the segment, as the program's own stroke is.
    ax, ay, bx, by = shape["x1"], shape["y1"], shape["x2"], shape["y2"]
    length = math.sqrt((bx - ax) ** 2 + (by - ay) ** 2)
    ux, uy = (bx - ax) / length, (by - ay) / length
    half = shape["width"] / 2

    def distance(px, py):
        dx, dy = px - ax, py - ay
        along, across = dx * ux + dy * uy, -dx * uy + dy * ux
        qx, qy = abs(along - length / 2) - length / 2, abs(across) - half
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0)
    return distance


def shapeLayers(shape):
    """(distance function, colour, bounds) for each painted layer of a shape, bottom first."""
    if shape["kind"] == "line":
        d = flatLineDistance(shape)
        pad = shape["width"] / 2
        xs, ys = (shape["x1"], shape["x2"]), (shape["y1"], shape["y2"])
        bounds = (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)
        return [(d, parseColour(shape["stroke"], ""), bounds)]
    d = roundRectDistance(shape)
    sw = shape.get("stroke_width", 0) / 2
    bounds = (shape["x"] - sw, shape["y"] - sw, shape["x"] + shape["w"] + sw, shape["y"] + shape["h"] + sw)
    layers = []
    if "fill" in shape:
        layers.append((d, parseColour(shape["fill"], ""), bounds))
    if "stroke" in shape:
        layers.append((lambda px, py, d=d: abs(d(px, py)) - sw, parseColour(shape["stroke"], ""), bounds))
    return layers


def render(drawing, size):
    """Renders the drawing at size x size: a list of rows of (r, g, b, a) bytes, not premultiplied."""
    scale = size / drawing["size"]
    # Premultiplied floats while painting, so "over" is one multiply-add per channel.
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    for shape in drawing["shapes"]:
        if size < shape.get("min_px", 0):
            continue
        for distance, colour, (x0, y0, x1, y1) in shapeLayers(shape):
            cr, cg, cb = (c / 255 for c in colour)
            for py in range(max(0, int(y0 * scale) - 1), min(size, int(y1 * scale) + 2)):
                for px in range(max(0, int(x0 * scale) - 1), min(size, int(x1 * scale) + 2)):
                    d = distance((px + 0.5) / scale, (py + 0.5) / scale) * scale
                    cover = min(1.0, max(0.0, 0.5 - d))
                    if cover <= 0.0:
                        continue
                    p = pixels[py * size + px]
                    keep = 1.0 - cover
                    p[0] = cr * cover + p[0] * keep
                    p[1] = cg * cover + p[1] * keep
                    p[2] = cb * cover + p[2] * keep
                    p[3] = cover + p[3] * keep
    rows = []
    for y in range(size):
        row = []
        for r, g, b, a in pixels[y * size:(y + 1) * size]:
            if a <= 0.0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(min(255, int(c / a * 255 + 0.5)) for c in (r, g, b)) + (min(255, int(a * 255 + 0.5)),))
        rows.append(row)
    return rows


# ---- file formats --------------------------------------------------------------------------

def pngBytes(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def andMask(rows, opaque):
    """The 1-bit mask of an icon DIB, bottom row first, rows padded to 32 bits; 1 = transparent."""
    stride = (len(rows) + 31) // 32 * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, px in enumerate(row):
            if not opaque(px):
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def dibHeader(size, bits, imageBytes):
    # An icon DIB's height counts the colour rows and the mask rows together.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, imageBytes, 0, 0, 0, 0)


def medianCut(histogram, count):
    """Up to `count` colours standing for `histogram` ({rgb: pixels}), split where most pixels differ."""
    boxes = [sorted(histogram.items())]
    while len(boxes) < count:
        def spread(box):
            ranges = [max(c[ch] for c, _ in box) - min(c[ch] for c, _ in box) for ch in range(3)]
            return max(ranges) * sum(n for _, n in box), ranges
        splittable = [i for i, box in enumerate(boxes) if len(box) > 1]
        if not splittable:
            break
        i = max(splittable, key=lambda i: (spread(boxes[i])[0], -i))
        ranges = spread(boxes[i])[1]
        channel = ranges.index(max(ranges))
        box = sorted(boxes[i], key=lambda item: (item[0][channel], item[0]))
        total, seen, cut = sum(n for _, n in box), 0, 1
        for j, (_, n) in enumerate(box[:-1]):
            seen += n
            cut = j + 1
            if seen * 2 >= total:
                break
        boxes[i:i + 1] = [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple((sum(c[ch] * n for c, n in box) + total // 2) // total for ch in range(3)))
    return palette


def dib8(rows):
    # A palette image has only an on/off mask, so half-covered edge pixels are cut at 50 %.
    opaque = lambda px: px[3] >= 128
    histogram = {}
    for row in rows:
        for px in row:
            if opaque(px):
                histogram[px[:3]] = histogram.get(px[:3], 0) + 1
    palette = sorted(histogram) if len(histogram) <= 256 else medianCut(histogram, 256)
    nearest = {}

    def index(rgb):
        if rgb not in nearest:
            nearest[rgb] = min(range(len(palette)),
                               key=lambda i: (sum((a - b) ** 2 for a, b in zip(rgb, palette[i])), i))
        return nearest[rgb]
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bytes(4 * (256 - len(palette)))
    stride = (len(rows) + 3) // 4 * 4
    colour = b"".join(bytes(index(px[:3]) if opaque(px) else 0 for px in row).ljust(stride, b"\0")
                      for row in reversed(rows))
    mask = andMask(rows, opaque)
    return dibHeader(len(rows), 8, len(colour) + len(mask)) + table + colour + mask


def icoBytes(renderings, pngs):
    images = [(size, bits, pngs[size] if bits == 32 else dib8(renderings[size])) for size, bits in ICO_IMAGES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        # 0 means 256 in the one-byte sizes; 0 colours means "256 or more".
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def number(v):
    return f"{v:g}"


def svgText(drawing):
    n = drawing["size"]
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{n}" height="{n}" viewBox="0 0 {n} {n}">']
    for shape in drawing["shapes"]:
        if shape["kind"] == "rect":
            attrs = " ".join(f'{a}="{number(shape[k])}"' for a, k in
                             (("x", "x"), ("y", "y"), ("width", "w"), ("height", "h"), ("rx", "r")))
            paint = f'fill="{shape["fill"]}"' if "fill" in shape else 'fill="none"'
            if "stroke" in shape:
                paint += f' stroke="{shape["stroke"]}" stroke-width="{number(shape["stroke_width"])}"'
            lines.append(f"  <rect {attrs} {paint}/>")
        else:
            attrs = " ".join(f'{k}="{number(shape[k])}"' for k in ("x1", "y1", "x2", "y2"))
            lines.append(f'  <line {attrs} stroke="{shape["stroke"]}" stroke-width="{number(shape["width"])}"'
                         ' stroke-linecap="butt"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def generate(drawing):
    """Every output file: {relative path: bytes}."""
    renderings = {size: render(drawing, size) for size in PNG_SIZES}
    pngs = {size: pngBytes(renderings[size]) for size in PNG_SIZES}
    files = {"Zanterel.ico": icoBytes(renderings, pngs),
             "icon/Zanterel.svg": svgText(drawing).encode("utf-8")}
    for size in PNG_SIZES:
        files[f"icon/Zanterel-{size}.png"] = pngs[size]
    return files


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--drawing", required=True, help="the icon's drawing (JSON)")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--out", help="folder to write the files into (normally resources/)")
    group.add_argument("--check", help="folder whose files must equal a fresh rendering, byte for byte")
    args = parser.parse_args(argv)
    try:
        files = generate(loadDrawing(args.drawing))
    except DrawingError as e:
        print(f"mkicon: {e}", file=sys.stderr)
        return 2
    if args.out:
        for name, data in files.items():
            path = pathlib.Path(args.out) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        return 0
    stale = []
    for name, data in files.items():
        path = pathlib.Path(args.check) / name
        if not path.exists():
            stale.append(f"{path}: missing")
        elif path.read_bytes() != data:
            stale.append(f"{path}: differs from a fresh rendering of {args.drawing}")
    for line in stale:
        print(f"mkicon: {line}", file=sys.stderr)
    if stale:
        print(f"mkicon: regenerate with: {sys.argv[0]} --drawing {args.drawing} --out {args.check}", file=sys.stderr)
        return 1
    print(f"mkicon: {len(files)} files in {args.check} match a fresh rendering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
