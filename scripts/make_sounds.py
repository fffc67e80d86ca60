#!/usr/bin/env python3
"""Writes the app's five short sound effects as WAV files (mono, 16-bit, 22050 Hz).

Every sound is made here from sine tones with soft envelopes, so the app ships no recorded
or downloaded audio. Run: scripts/make_sounds.py [folder] (default assets/sounds).
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(freqs, seconds, volume=0.5, attack=0.005, decay=6.0, noise=0.0):
    out = []
    n = int(RATE * seconds)
    seed = 12345
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        if noise:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            v = v * (1 - noise) + noise * ((seed / 0x7FFFFFFF) * 2 - 1)
        out.append(v * env * volume)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    sounds = {
        # Two rising notes.
        "correct.wav": tone([880], 0.09, decay=20) + tone([1318.5], 0.18, decay=14),
        # A low falling buzz.
        "incorrect.wav": tone([220, 233], 0.12, decay=10) + tone([174.6, 185], 0.2, decay=9),
        # A paper tap: short noisy clicks.
        "paper_correct.wav": tone([1200], 0.05, decay=60, noise=0.6) + silence(0.04) + tone([1600], 0.07, decay=50, noise=0.5),
        "paper_incorrect.wav": tone([300], 0.09, decay=35, noise=0.7) + silence(0.03) + tone([250], 0.09, decay=35, noise=0.7),
        # A short rising arpeggio.
        "completion.wav": tone([523.3], 0.11, decay=9) + tone([659.3], 0.11, decay=9) + tone([784], 0.11, decay=9)
        + tone([1046.5, 784], 0.45, decay=4),
    }
    for name, samples in sounds.items():
        write(os.path.join(folder, name), samples)


if __name__ == "__main__":
    main()
