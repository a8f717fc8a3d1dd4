#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop into content/sounds/.

Every sound is built from sines, a few harmonics and filtered noise, with a fixed random seed, so a
run writes the same bytes every time and nothing is recorded or downloaded. Mono 16-bit PCM WAV at
22050 Hz: small files that SDL_mixer loads without any decoder library. Re-run after changing a
sound and commit the WAVs:

    python3 scripts/make-sounds.py [OUT_DIR]     (default: content/sounds)
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst from `at` seconds; a wrapped mix folds the tail onto the start (loops)."""
    start = int(at * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def tone(freq, seconds, partials=((1, 1.0),), decay=None, attack=0.004, vibrato=0.0,
         vibrato_rate=5.0, sweep_to=None):
    """A sum of partials (ratio, gain) with an attack and an exponential decay (time constant)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq
        if sweep_to is not None:
            f = freq * (sweep_to / freq) ** (t / seconds)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vibrato_rate * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        # The last few milliseconds fade to zero, so no sound ends on a click.
        env *= min(1.0, (n - i) / (0.004 * RATE))
        v = 0.0
        for k, (ratio, gain) in enumerate(partials):
            phases[k] += TAU * f * ratio / RATE
            v += gain * math.sin(phases[k])
        out[i] = v * env
    return out


def noise(seconds, rng, decay=None, attack=0.001, lowpass=None, highpass=None):
    """White noise through optional one-pole filters (cut-offs in Hz), with an envelope."""
    n = int(seconds * RATE)
    out = [0.0] * n
    lp = hp_prev_in = hp_prev_out = 0.0
    a_lp = 1.0 - math.exp(-TAU * lowpass / RATE) if lowpass else 1.0
    a_hp = math.exp(-TAU * highpass / RATE) if highpass else 0.0
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1.0, 1.0)
        lp += a_lp * (x - lp)
        x = lp
        if highpass:
            y = a_hp * (hp_prev_out + x - hp_prev_in)
            hp_prev_in, hp_prev_out = x, y
            x = y
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        env *= min(1.0, (n - i) / (0.004 * RATE))
        out[i] = x * env
    return out


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


BELL = ((1, 1.0), (2, 0.35), (3, 0.12))
CHIME = ((1, 1.0), (2.76, 0.3), (5.4, 0.1))
MARIMBA = ((1, 1.0), (3.9, 0.18), (10.0, 0.04))
SQUARE = ((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14))


def swallow():
    # A round "gulp": a falling sine with a soft click of earth at its start. The game pitches it
    # up for small insects and down for big ones.
    rng = random.Random(11)
    out = silence(0.24)
    add(out, tone(560, 0.2, ((1, 1.0), (2, 0.2)), decay=0.07, attack=0.006, sweep_to=170))
    add(out, noise(0.05, rng, decay=0.012, lowpass=1800), gain=0.35)
    return normalise(out, 0.75)


def size_up():
    # A quick rising arpeggio over a rising shimmer: the hole has grown.
    rng = random.Random(12)
    out = silence(0.9)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        add(out, tone(note(name), 0.5, BELL, decay=0.16), at=0.065 * k, gain=0.8)
    add(out, tone(note("C6"), 0.55, BELL, decay=0.22, vibrato=0.006), at=0.26, gain=0.5)
    add(out, noise(0.45, rng, decay=0.15, attack=0.12, highpass=3000), gain=0.12)
    return normalise(out, 0.8)


def half_time():
    # A two-note chime, high then low, like a station bell: half the time is gone.
    out = silence(1.3)
    add(out, tone(note("E6"), 0.9, CHIME, decay=0.3), at=0.0)
    add(out, tone(note("C6"), 1.0, CHIME, decay=0.35), at=0.28)
    return normalise(out, 0.7)


def tick():
    # A dry wood-block tick for each of the last seconds.
    rng = random.Random(14)
    out = silence(0.09)
    add(out, tone(1750, 0.08, ((1, 1.0), (2.4, 0.3)), decay=0.014, attack=0.001))
    add(out, noise(0.01, rng, decay=0.002, highpass=2000), gain=0.4)
    return normalise(out, 0.7)


def time_up():
    # A referee's whistle: a fluttering high tone with breath in it.
    rng = random.Random(15)
    n = int(0.75 * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        flutter = math.sin(TAU * 32.0 * t)
        phase += TAU * (2650.0 + 120.0 * flutter) / RATE
        env = min(1.0, t / 0.02) * min(1.0, (n - i) / (0.08 * RATE))
        out[i] = math.sin(phase) * env * (0.7 + 0.3 * flutter)
    add(out, noise(0.75, rng, attack=0.02, lowpass=6000, highpass=1500), gain=0.08)
    # A steady tone sounds louder than a struck one of the same peak.
    return normalise(out, 0.45)


def shot():
    # A springy "thwup" as an insect is flung out of the hole.
    rng = random.Random(16)
    out = silence(0.2)
    add(out, tone(180, 0.16, ((1, 1.0), (2, 0.25)), decay=0.06, attack=0.003, sweep_to=760))
    add(out, noise(0.09, rng, decay=0.025, lowpass=5000, highpass=800), gain=0.3)
    return normalise(out, 0.7)


def eat():
    # Two crunchy bites with a soft thump under them.
    rng = random.Random(17)
    out = silence(0.2)
    for at in (0.0, 0.07):
        add(out, noise(0.05, rng, decay=0.012, lowpass=3200, highpass=300), at=at)
        add(out, tone(150, 0.06, decay=0.02, attack=0.002), at=at, gain=0.5)
    return normalise(out, 0.7)


def win():
    # A short fanfare: three rising notes, then the major chord held.
    out = silence(1.8)
    for k, name in enumerate(["G4", "C5", "E5"]):
        add(out, tone(note(name), 0.2, SQUARE, decay=0.1), at=0.11 * k, gain=0.5)
    for name in ["C5", "E5", "G5", "C6"]:
        add(out, tone(note(name), 1.4, SQUARE, decay=0.5, attack=0.01, vibrato=0.004), at=0.34,
            gain=0.35)
    add(out, tone(note("C7"), 1.0, BELL, decay=0.25), at=0.34, gain=0.15)
    return normalise(out, 0.75)


def lose():
    # The sad trombone's four falling steps, the last one wavering.
    out = silence(1.7)
    steps = [("G4", 0.0, 0.3), ("F#4", 0.3, 0.3), ("F4", 0.6, 0.3), ("E4", 0.9, 0.75)]
    for name, at, length in steps:
        wobble = 0.012 if length > 0.5 else 0.0
        add(out, tone(note(name), length, ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1)), decay=0.6,
                      attack=0.03, vibrato=wobble, vibrato_rate=6.0), at=at, gain=0.5)
    return normalise(out, 0.5)


def coins():
    # A shower of coin pings (the classic fourth apart), scattered as the coins fly out.
    rng = random.Random(19)
    out = silence(1.0)
    for k in range(7):
        at = 0.06 * k + rng.uniform(0.0, 0.03)
        lift = 2.0 ** (rng.choice([0, 2, 4]) / 12.0)
        add(out, tone(note("B5") * lift, 0.08, BELL, decay=0.04), at=at, gain=0.45)
        add(out, tone(note("E6") * lift, 0.3, BELL, decay=0.1), at=at + 0.06, gain=0.45)
    return normalise(out, 0.7)


def music():
    # Eight seconds at 120 beats a minute, C - Am - F - G: a plucked bass, a marimba tune and a
    # soft shaker. Every tail that runs past the end is folded onto the start, so the loop has no
    # seam.
    rng = random.Random(20)
    beat = 0.5
    bars = [("C3", ["E5", "G5", "C6", "G5", "E5", "G5", "A5", "G5"]),
            ("A2", ["E5", "A5", "C6", "A5", "E5", "C5", "D5", "E5"]),
            ("F2", ["F5", "A5", "C6", "A5", "G5", "F5", "E5", "D5"]),
            ("G2", ["D5", "G5", "B5", "D6", "B5", "G5", "A5", "B5"])]
    out = silence(16 * beat)
    for b, (root, tune) in enumerate(bars):
        bar = 4 * beat * b
        f = note(root)
        for at, ratio, gain in [(0, 1, 0.55), (1.5, 2, 0.3), (2, 1, 0.5), (3.5, 2, 0.3)]:
            add(out, tone(f * ratio, 0.45, ((1, 1.0), (2, 0.3), (3, 0.1)), decay=0.16,
                          attack=0.006), at=bar + at * beat, gain=gain, wrap=True)
        for k, name in enumerate(tune):
            # Every other bar skips a note or two, so the tune breathes.
            if b % 2 == 1 and k in (3, 7):
                continue
            add(out, tone(note(name), 0.4, MARIMBA, decay=0.09, attack=0.002),
                at=bar + k * beat * 0.5, gain=0.28, wrap=True)
        for k in range(8):
            gain = 0.06 if k % 2 else 0.035
            add(out, noise(0.05, rng, decay=0.012, highpass=5000), at=bar + k * beat * 0.5,
                gain=gain, wrap=True)
    return normalise(out, 0.6)


SOUNDS = {
    "swallow": swallow,
    "size_up": size_up,
    "half_time": half_time,
    "tick": tick,
    "time_up": time_up,
    "shot": shot,
    "eat": eat,
    "win": win,
    "lose": lose,
    "coins": coins,
    "music": music,
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                      for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(out_dir, name + ".wav"), make())


if __name__ == "__main__":
    main()
