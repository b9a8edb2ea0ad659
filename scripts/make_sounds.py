#!/usr/bin/env python3
"""Synthesises the game's sounds into data/sounds/: fourteen short effects and one music loop, as 16-bit mono WAV.

Every sound is built from sine tones, pitch sweeps and filtered noise under simple envelopes, so the files can be
remade at any time and come out byte for byte the same (the noise has a fixed seed).

Run from anywhere: python3 scripts/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "sounds")


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(n, attack, release, curve=1.0):
    """Linear attack, then a decay towards the end shaped by `curve` (1 = linear, larger = faster fall)."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i >= n - r:
            out.append(((n - i) / r) ** curve)
        else:
            out.append(1.0)
    return out


def decay(n, half_life):
    return [0.5 ** (i / (half_life * RATE)) for i in range(n)]


def tone(freq, seconds, harmonics=((1, 1.0),)):
    n = int(seconds * RATE)
    return [sum(w * math.sin(2 * math.pi * freq * h * i / RATE) for h, w in harmonics) for i in range(n)]


def sweep(f0, f1, seconds, harmonics=((1, 1.0),)):
    """A tone whose pitch glides exponentially from f0 to f1."""
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        out.append(sum(w * math.sin(phase * h) for h, w in harmonics))
    return out


def noise(seconds, seed, smooth=0.0):
    """White noise, optionally low-passed by a one-pole filter (smooth near 1 = darker)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for _ in range(n):
        x = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1.0 - smooth) * x
        out.append(last)
    return out


def shaped(samples, shape):
    return [s * e for s, e in zip(samples, shape)]


def mix(*parts):
    """Each part is (start seconds, samples, gain)."""
    length = max(int(start * RATE) + len(samples) for start, samples, _ in parts)
    out = [0.0] * length
    for start, samples, gain in parts:
        offset = int(start * RATE)
        for i, s in enumerate(samples):
            out[offset + i] += s * gain
    return out


def bell(freq, seconds, half_life):
    s = tone(freq, seconds, ((1, 1.0), (2.76, 0.3), (5.4, 0.1)))
    n = len(s)
    return shaped(s, [d * e for d, e in zip(decay(n, half_life), envelope(n, 0.003, 0.02))])


def blip(freq, seconds, harmonics=((1, 1.0), (2, 0.25))):
    s = tone(freq, seconds, harmonics)
    return shaped(s, envelope(len(s), 0.005, seconds * 0.7, 2.0))


def whoosh(seconds, seed, rising=True):
    n = int(seconds * RATE)
    raw = noise(seconds, seed, 0.0)
    # A sweeping one-pole filter: the noise brightens (or darkens) as it passes.
    out, last = [], 0.0
    for i, x in enumerate(raw):
        t = i / max(1, n - 1)
        k = 0.97 - 0.6 * (t if rising else 1.0 - t)
        last = k * last + (1.0 - k) * x
        out.append(last)
    hump = [math.sin(math.pi * i / max(1, n - 1)) ** 1.5 for i in range(n)]
    return shaped(out, hump)


def click():
    s = tone(1800, 0.035, ((1, 1.0), (3, 0.2)))
    return mix((0, shaped(s, decay(len(s), 0.006)), 0.9), (0, shaped(noise(0.01, 1), decay(220, 0.002)), 0.3))


def open_window():
    return mix((0, whoosh(0.35, 2), 2.2), (0.18, bell(1320, 0.25, 0.06), 0.25))


def cancel():
    return mix((0, blip(660, 0.12), 0.5), (0.1, blip(440, 0.16), 0.5))


def purchase():
    return mix((0, bell(988, 0.2, 0.05), 0.5), (0.08, bell(1319, 0.4, 0.12), 0.55),
               (0.08, shaped(noise(0.2, 3, 0.2), decay(int(0.2 * RATE), 0.03)), 0.08))


def notification():
    return mix((0, bell(880, 0.6, 0.15), 0.45), (0.12, bell(1320, 0.5, 0.12), 0.35))


def road_creation():
    s = sweep(300, 600, 0.3, ((1, 1.0), (2, 0.3)))
    return shaped(s, envelope(len(s), 0.02, 0.15, 1.5))


def road_create():
    thunk = sweep(180, 90, 0.18)
    thunk = shaped(thunk, decay(len(thunk), 0.04))
    return mix((0, thunk, 0.8), (0, shaped(noise(0.08, 4, 0.6), decay(int(0.08 * RATE), 0.015)), 0.4),
               (0.1, bell(660, 0.35, 0.08), 0.4))


def road_delete():
    s = sweep(500, 150, 0.4, ((1, 1.0), (2, 0.4), (3, 0.15)))
    s = shaped(s, envelope(len(s), 0.01, 0.3, 1.5))
    return mix((0, s, 0.5), (0, shaped(noise(0.4, 5, 0.85), envelope(int(0.4 * RATE), 0.01, 0.35)), 0.5))


def route_create():
    notes = [523.25, 659.25, 783.99]
    return mix(*[(i * 0.09, bell(f, 0.3, 0.07), 0.4) for i, f in enumerate(notes)])


def build_upgrade():
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = [(i * 0.1, blip(f, 0.18, ((1, 1.0), (2, 0.4), (3, 0.2))), 0.35) for i, f in enumerate(notes[:3])]
    parts.append((0.3, bell(notes[3], 0.45, 0.12), 0.5))
    parts.append((0.3, bell(notes[1], 0.45, 0.12), 0.25))
    return mix(*parts)


def open_territory():
    return mix((0, whoosh(0.6, 6), 2.0), (0.3, bell(784, 0.5, 0.12), 0.3), (0.42, bell(1175, 0.4, 0.1), 0.25))


def harvest_added():
    n = int(0.35 * RATE)
    engine = tone(110, 0.35, ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25)))
    tremolo = [0.6 + 0.4 * math.sin(2 * math.pi * 18 * i / RATE) for i in range(n)]
    engine = shaped(shaped(engine, tremolo), envelope(n, 0.03, 0.15))
    return mix((0, engine, 0.25), (0.25, bell(988, 0.3, 0.08), 0.4))


def harvest_upgrade():
    s = sweep(400, 1200, 0.4, ((1, 1.0), (2, 0.3)))
    s = shaped(s, envelope(len(s), 0.02, 0.1))
    sparkle = [(0.35 + i * 0.06, bell(f, 0.2, 0.04), 0.25) for i, f in enumerate([1568, 2093, 2637])]
    return mix((0, s, 0.35), *sparkle)


def build_resource_click():
    s = sweep(1200, 600, 0.045)
    return shaped(s, envelope(len(s), 0.002, 0.035, 2.0))


def music():
    """Eight seconds of soft chords that loop without a seam: every chord fades in and out inside its own bar."""
    bar = 2.0
    chords = [[261.63, 329.63, 392.0], [220.0, 261.63, 329.63], [174.61, 220.0, 261.63], [196.0, 246.94, 293.66]]
    parts = []
    for b, chord in enumerate(chords):
        n = int(bar * RATE)
        shape = envelope(n, 0.5, 0.9, 1.2)
        for f in chord:
            parts.append((b * bar, shaped(tone(f, bar, ((1, 1.0), (2, 0.15))), shape), 0.12))
        bass = shaped(tone(chord[0] / 2, bar), shape)
        parts.append((b * bar, bass, 0.15))
        # A quiet bell on each beat keeps it moving.
        for beat in range(4):
            parts.append((b * bar + beat * 0.5, bell(chord[beat % 3] * 2, 0.45, 0.1), 0.05))
    out = mix(*parts)
    return out[: int(len(chords) * bar * RATE)]


SOUNDS = {
    "click": click,
    "openWindow": open_window,
    "cancel": cancel,
    "purchase": purchase,
    "notification": notification,
    "roadCreation": road_creation,
    "roadCreate": road_create,
    "roadDelete": road_delete,
    "routeCreate": route_create,
    "buildUpgrade": build_upgrade,
    "openTerritory": open_territory,
    "harvestAdded": harvest_added,
    "harvestUpgrade": harvest_upgrade,
    "buildResourceClick": build_resource_click,
    "music": music,
}


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    # Effects are brought to the same loudness; quiet ones are not pushed past their natural level by much.
    gain = min(0.8 / peak, 4.0)
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * gain)) * 32767))) for s in samples)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return path, len(samples) / RATE


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        path, seconds = write(name, make())
        print(f"{os.path.relpath(path, ROOT)}: {seconds:.2f} s")


if __name__ == "__main__":
    main()
