#!/usr/bin/env python3
"""Draws the application icon and writes resources/virtak.ico.

Nine square images (16 to 256 pixels), each stored as a 32-bit RGBA PNG, in
the order the executable's icon group lists them. Run it again only when the
picture changes; the output is committed.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]
TOP = (76, 110, 245)      # gradient of the tile, top
BOTTOM = (124, 58, 237)   # and bottom
INK = (255, 255, 255)


def rounded_box(px, py, half, radius):
    qx = abs(px) - (half - radius)
    qy = abs(py) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - vx * t, py - ay - vy * t)


def sample(x, y):
    """Colour and coverage at a point of the unit square (centre 0,0)."""
    if rounded_box(x, y, 0.47, 0.14) > 0:
        return None
    t = (y + 0.5)
    tile = tuple(TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3))
    ring = abs(math.hypot(x + 0.06, y + 0.06) - 0.2) - 0.06
    handle = segment(x, y, 0.1, 0.1, 0.26, 0.26) - 0.065
    if min(ring, handle) <= 0:
        return INK
    return tile


def render(size):
    sub = 4 if size <= 64 else 2
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(sub):
                for sx in range(sub):
                    x = (px + (sx + 0.5) / sub) / size - 0.5
                    y = (py + (sy + 0.5) / sub) / size - 0.5
                    c = sample(x, y)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits == 0:
                row += bytes(4)
            else:
                row += bytes(round(acc[i] / hits) for i in range(3))
                row.append(round(255 * hits / (sub * sub)))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "virtak.ico")
    images = [png(s, render(s)) for s in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out.write_bytes(header + entries + b"".join(images))


if __name__ == "__main__":
    main()
