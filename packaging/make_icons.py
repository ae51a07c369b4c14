#!/usr/bin/env python3
"""Draws the Zelvar turtle: the program icon in 16 colours (32 x 32 and larger sizes) and the
About box picture. Writes PNG files with the standard library only. Run from the project root:
    python3 packaging/make_icons.py
"""
import math
import struct
import zlib

# The 16 colours of the classic VGA palette: the icon keeps to them at every size.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
SHELL, SHELL_LINE, SKIN, EYE, OUTLINE = VGA[2], VGA[3], VGA[10], VGA[0], VGA[0]


def ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2


def turtle(x, y):
    """Colour at (x, y) in the unit square (y down), or None for transparent."""
    shell = ellipse(x, y, 0.5, 0.54, 0.30, 0.34)
    if shell <= 1.0:
        if shell > 0.80:
            return OUTLINE
        # A ring of plates round a middle one.
        r = math.hypot((x - 0.5) / 0.30, (y - 0.54) / 0.34)
        a = math.atan2(y - 0.54, x - 0.5)
        if abs(r - 0.5) < 0.06:
            return SHELL_LINE
        if r > 0.5 and abs(math.sin(3 * a)) < 0.12:
            return SHELL_LINE
        return SHELL
    head = ellipse(x, y, 0.5, 0.15, 0.10, 0.10)
    if head <= 1.0:
        if ellipse(x, y, 0.45, 0.12, 0.025, 0.025) <= 1 or ellipse(x, y, 0.55, 0.12, 0.025, 0.025) <= 1:
            return EYE
        return OUTLINE if head > 0.75 else SKIN
    for lx, ly in ((0.22, 0.32), (0.78, 0.32), (0.24, 0.78), (0.76, 0.78)):
        leg = ellipse(x, y, lx, ly, 0.09, 0.07)
        if leg <= 1.0:
            return OUTLINE if leg > 0.65 else SKIN
    tail = ellipse(x, y, 0.5, 0.91, 0.04, 0.06)
    if tail <= 1.0:
        return SKIN
    return None


def nearest(c):
    return min(VGA, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, c)))


def render(width, height, background=None, box=None):
    """Renders the turtle into box (x, y, size) of a width x height picture, 4 x 4 samples a pixel."""
    bx, by, bs = box or (0, 0, min(width, height))
    rows = []
    n = 4
    for py in range(height):
        row = []
        for px in range(width):
            hits = []
            for sy in range(n):
                for sx in range(n):
                    u = (px + (sx + 0.5) / n - bx) / bs
                    v = (py + (sy + 0.5) / n - by) / bs
                    hits.append(turtle(u, v) if 0 <= u <= 1 and 0 <= v <= 1 else None)
            solid = [h for h in hits if h is not None]
            if len(solid) * 2 < len(hits):
                row.append(background + (255,) if background else (0, 0, 0, 0))
            else:
                avg = tuple(sum(c[i] for c in solid) // len(solid) for i in range(3))
                row.append(nearest(avg) + (255,))
        rows.append(row)
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    for size in (16, 32, 48, 64, 128, 256):
        write_png(f'app/resources/icons/zelvar-{size}.png', render(size, size))
    # The About picture: the turtle on the sea, 138 x 190.
    write_png('app/resources/images/about.png', render(138, 190, background=VGA[6], box=(4, 30, 130)))
