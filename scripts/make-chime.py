#!/usr/bin/env python3
"""Writes resources/sounds/Glass.wav: a short glassy chime (two decaying partials), 16-bit
mono at 44.1 kHz, about 0.6 s long."""
import math
import struct
import sys
import wave

RATE = 44100
LENGTH = 0.6
PARTIALS = ((1568.0, 0.55, 9.0), (2349.3, 0.30, 12.0), (3136.0, 0.12, 16.0))


def main(path):
    frames = bytearray()
    for n in range(int(RATE * LENGTH)):
        t = n / RATE
        attack = min(t / 0.004, 1.0)
        sample = sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t) for f, a, d in PARTIALS)
        frames += struct.pack('<h', int(max(-1.0, min(1.0, attack * sample)) * 32000))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'resources/sounds/Glass.wav')
