#!/usr/bin/env python3
"""Draws the program's icon at the freedesktop hicolor sizes into packaging/icons/.

A dark hole sunk into a patch of lawn, with ants at its edge and one tipping in. Drawn from plain
shapes with 4x4 supersampling so the small sizes stay clean; needs only the Python standard
library. Re-run after changing the look and commit the PNGs:

    python3 scripts/draw-icons.py
"""

import math
import os
import struct
import sys
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = 4  # per axis, per pixel

# Colours, linear-ish RGB in 0..1.
GRASS_LIGHT = (0.55, 0.80, 0.32)
GRASS_DARK = (0.30, 0.60, 0.20)
SOIL = (0.45, 0.30, 0.18)
SOIL_DARK = (0.28, 0.17, 0.10)
HOLE = (0.06, 0.04, 0.10)
ANT = (0.62, 0.13, 0.07)
SHINE = (1.0, 1.0, 1.0)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_square(x, y, radius):
    """Signed distance to a rounded square covering [0, 1]^2 (negative inside)."""
    qx = abs(x - 0.5) - (0.5 - radius)
    qy = abs(y - 0.5) - (0.5 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ellipse(x, y, cx, cy, rx, ry):
    """Roughly a distance in units of the ellipse's size: < 1 inside."""
    return math.hypot((x - cx) / rx, (y - cy) / ry)


# Ants: centre, heading (radians, y down), scale. The last one is tipping over the far rim.
ANTS = [
    (0.76, 0.80, math.radians(215), 1.1),
    (0.22, 0.21, math.radians(40), 1.1),
    (0.50, 0.38, math.radians(90), 0.9),
]

# In the ant's own frame (u forward, v across), as segments (u0, v0, u1, v1) mirrored across the
# body: three legs a side, and the feelers.
LEGS = [(0.012, 0.0, 0.055, 0.062), (0.0, 0.0, 0.0, 0.068), (-0.012, 0.0, -0.06, 0.06)]
FEELERS = [(0.085, 0.012, 0.13, 0.05)]


def segment_distance(u, v, u0, v0, u1, v1):
    du, dv = u1 - u0, v1 - v0
    t = max(0.0, min(1.0, ((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv)))
    return math.hypot(u - u0 - t * du, v - v0 - t * dv)


def ant_hit(x, y):
    for cx, cy, heading, scale in ANTS:
        dx, dy = x - cx, y - cy
        c, s = math.cos(heading), math.sin(heading)
        u = (dx * c + dy * s) / scale
        v = abs(-dx * s + dy * c) / scale
        # Head, thorax, abdomen.
        for pu, r in ((0.07, 0.028), (0.0, 0.024), (-0.075, 0.04)):
            if math.hypot(u - pu, v) < r:
                return True
        for seg in LEGS:
            if segment_distance(u, v, *seg) < 0.008:
                return True
        for seg in FEELERS:
            if segment_distance(u, v, *seg) < 0.006:
                return True
    return False


def colour_at(x, y):
    """RGBA of the icon at (x, y), y down, both in 0..1."""
    if rounded_square(x, y, 0.2) > 0:
        return (0.0, 0.0, 0.0, 0.0)

    # Lawn: lighter towards the top left, with faint mowing stripes.
    lawn = mix(GRASS_LIGHT, GRASS_DARK, 0.35 * x + 0.65 * y)
    if int((x + y) * 7) % 2 == 0:
        lawn = mix(lawn, GRASS_DARK, 0.12)
    colour = lawn

    cx, cy, rx, ry = 0.5, 0.56, 0.34, 0.25
    d = ellipse(x, y, cx, cy, rx, ry)
    # A soft shadow around the cut edge.
    if 1.0 <= d < 1.12:
        colour = mix(colour, GRASS_DARK, (1.12 - d) / 0.12 * 0.6)
    if d < 1.0:
        # The far wall of soil shows between the rim and the dark drop; lower down, the hole.
        wall = ellipse(x, y, cx, cy + 0.07, rx * 0.9, ry * 0.85)
        if wall >= 1.0 and y < cy + 0.02:
            colour = mix(SOIL, SOIL_DARK, (y - (cy - ry)) / ry)
        else:
            colour = mix(SOIL_DARK, HOLE, min(1.0, (1.0 - wall) * 3.0 + 0.4))
    if ant_hit(x, y):
        colour = ANT
    # A glint on the lawn's top-left edge.
    edge = rounded_square(x, y, 0.2)
    if -0.03 < edge and x + y < 0.9:
        colour = mix(colour, SHINE, 0.25)
    return colour + (1.0,)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = colour_at(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0.0, 0.0, 0.0]
            row += bytes(round(255 * max(0.0, min(1.0, c))) for c in rgb)
            row.append(round(255 * alpha))
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
    for size in SIZES:
        folder = os.path.join(root, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "sinkhole.png")
        write_png(path, size, render(size))
        print(os.path.relpath(path), file=sys.stderr)


if __name__ == "__main__":
    main()
