#!/usr/bin/env python3
"""Draws the program's icon, a target face with a hit: tarvik.png (64 x 64, RGBA) for the
window, and the sizes of the desktop's icon theme as hicolor/<N>x<N>/tarvik.png, which the
package installs.

Run it in this folder after changing the drawing: python3 erzeuge_symbol.py
"""
import math
import os
import struct
import zlib

GROESSEN = (16, 22, 24, 32, 48, 64, 128, 256)
UEBERABTASTUNG = 4  # samples per pixel and axis, for smooth edges


def farbe(x, y, n):
    """Colour of the point (x, y) in pixel units of an n x n icon; drawn in units of the
    64 x 64 icon, centre at (32, 32)."""
    s = 64 / n
    dx, dy = x * s - 32, y * s - 32
    r = math.hypot(dx, dy)
    # the hit: a small grey disc right of and above the centre
    if math.hypot(dx - 5.5, dy + 4.0) < 3.2:
        return (120, 120, 120, 255)
    if r > 31:
        return (0, 0, 0, 0)
    if r > 29:
        return (255, 255, 255, 255)
    black = r < 19
    # Lines at least one pixel wide; small icons get fewer rings so that they stay rings.
    linie = max(1.2, s)
    ringbreite = max(4.0, 2.5 * linie)
    if black:
        # white ring lines inside the black
        on_line = abs((r % ringbreite) - ringbreite / 2) > ringbreite / 2 - linie / 2 and r > 2
        return (255, 255, 255, 255) if on_line else (0, 0, 0, 255)
    on_line = abs((r % ringbreite) - ringbreite / 2) > ringbreite / 2 - linie / 2
    return (0, 0, 0, 255) if on_line else (255, 255, 255, 255)


def pixel(px, py, n):
    summe = [0, 0, 0, 0]
    for i in range(UEBERABTASTUNG):
        for j in range(UEBERABTASTUNG):
            c = farbe(px + (i + 0.5) / UEBERABTASTUNG, py + (j + 0.5) / UEBERABTASTUNG, n)
            # premultiply so that transparent samples do not darken the edge
            summe[0] += c[0] * c[3]
            summe[1] += c[1] * c[3]
            summe[2] += c[2] * c[3]
            summe[3] += c[3]
    a = summe[3]
    if a == 0:
        return (0, 0, 0, 0)
    return (round(summe[0] / a), round(summe[1] / a), round(summe[2] / a),
            round(a / UEBERABTASTUNG ** 2))


def chunk(art, daten):
    return struct.pack(">I", len(daten)) + art + daten + struct.pack(">I", zlib.crc32(art + daten))


def png(n):
    zeilen = b""
    for y in range(n):
        zeilen += b"\0" + b"".join(bytes(pixel(x, y, n)) for x in range(n))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(zeilen, 9))
            + chunk(b"IEND", b""))


for n in GROESSEN:
    daten = png(n)
    ordner = os.path.join("hicolor", f"{n}x{n}")
    os.makedirs(ordner, exist_ok=True)
    with open(os.path.join(ordner, "tarvik.png"), "wb") as f:
        f.write(daten)
    if n == 64:
        with open("tarvik.png", "wb") as f:
            f.write(daten)
