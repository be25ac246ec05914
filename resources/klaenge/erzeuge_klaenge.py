#!/usr/bin/env python3
"""Writes the program's signal tones as small WAV files (16 bit, mono, 22050 Hz).

Run it in this folder after changing a tone: python3 erzeuge_klaenge.py
The tones are kept apart on purpose: the shot timer gives a short beep every second and the
question sound at zero, and an operator must tell them apart without looking.
"""
import math
import struct
import wave

RATE = 22050


def ton(frequenzen, dauer, anschlag=0.005, abklingen=None, obertoene=(1.0,), lautstaerke=0.6):
    """One note: the given partials, a short attack and an exponential or linear decay."""
    n = int(RATE * dauer)
    werte = []
    for i in range(n):
        t = i / RATE
        if t < anschlag:
            huelle = t / anschlag
        elif abklingen is None:
            # flat note, faded out over the last 10 ms to avoid a click
            huelle = min(1.0, (dauer - t) / 0.010)
        else:
            huelle = math.exp(-(t - anschlag) / abklingen) * min(1.0, (dauer - t) / 0.010)
        s = 0.0
        for f in frequenzen:
            for k, a in enumerate(obertoene, start=1):
                s += a * math.sin(2 * math.pi * f * k * t)
        norm = len(frequenzen) * sum(obertoene)
        werte.append(lautstaerke * huelle * s / norm)
    return werte


def stille(dauer):
    return [0.0] * int(RATE * dauer)


def schreiben(name, werte):
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in werte))


# Simple beep: a short, plain 1000 Hz tone, as the PC speaker gave it.
schreiben("beep.wav", ton([1000], 0.12, obertoene=(1.0, 0.0, 0.25), lautstaerke=0.5))

# Standard sound: a bell-like "ding" that rings out.
schreiben("standard.wav", ton([880], 0.55, abklingen=0.16, obertoene=(1.0, 0.45, 0.2, 0.1)))

# Question sound: two rising notes (E5, A5), clearly different from the beep.
schreiben("frage.wav",
          ton([659.3], 0.16, abklingen=0.12, obertoene=(1.0, 0.3)) + stille(0.03)
          + ton([880.0], 0.32, abklingen=0.18, obertoene=(1.0, 0.3)))

# Notice: a soft high chime of three falling notes.
schreiben("hinweis.wav",
          ton([1318.5], 0.12, abklingen=0.08, obertoene=(1.0, 0.2), lautstaerke=0.45)
          + ton([1046.5], 0.12, abklingen=0.08, obertoene=(1.0, 0.2), lautstaerke=0.45)
          + ton([784.0], 0.30, abklingen=0.14, obertoene=(1.0, 0.2), lautstaerke=0.45))

# Error: a low, rough double buzz.
schreiben("fehler.wav",
          ton([220.0, 233.1], 0.16, obertoene=(1.0, 0.5, 0.33, 0.25), lautstaerke=0.55) + stille(0.05)
          + ton([196.0, 207.7], 0.24, obertoene=(1.0, 0.5, 0.33, 0.25), lautstaerke=0.55))
