#!/usr/bin/env python3
"""Draws the program's window icon, a target face with a hit, as tarvik.png (64 x 64, RGBA).

Run it in this folder after changing the drawing: python3 erzeuge_symbol.py
"""
import math
import struct
import zlib

N = 64
UEBERABTASTUNG = 4  # samples per pixel and axis, for smooth edges


def farbe(x, y):
    """Colour of the point (x, y) in pixel units, centre at (32, 32)."""
    dx, dy = x - N / 2, y - N / 2
    r = math.hypot(dx, dy)
    # the hit: a small grey disc right of and above the centre
    if math.hypot(dx - 5.5, dy + 4.0) < 3.2:
        return (120, 120, 120, 255)
    if r > 31:
        return (0, 0, 0, 0)
    if r > 29:
        return (255, 255, 255, 255)
    black = r < 19
    ringbreite = 4.0
    if black:
        # white ring lines inside the black
        on_line = abs((r % ringbreite) - ringbreite / 2) > ringbreite / 2 - 0.6 and r > 2
        return (255, 255, 255, 255) if on_line else (0, 0, 0, 255)
    on_line = abs((r % ringbreite) - ringbreite / 2) > ringbreite / 2 - 0.6
    return (0, 0, 0, 255) if on_line else (255, 255, 255, 255)


def pixel(px, py):
    summe = [0, 0, 0, 0]
    for i in range(UEBERABTASTUNG):
        for j in range(UEBERABTASTUNG):
            c = farbe(px + (i + 0.5) / UEBERABTASTUNG, py + (j + 0.5) / UEBERABTASTUNG)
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


zeilen = b""
for y in range(N):
    zeilen += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(N))
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(zeilen, 9))
       + chunk(b"IEND", b""))
with open("tarvik.png", "wb") as f:
    f.write(png)
