#!/usr/bin/env python3
"""Makes the game's sounds: synthesised here (standard library only), encoded by oggenc.

    python3 assets/Audio/make_sounds.py            # writes the .ogg files next to this script
    python3 assets/Audio/make_sounds.py --wav DIR  # also keeps the uncompressed WAVs in DIR

Needs oggenc (Debian package vorbis-tools). The output is the same on every run: the only
randomness, the noise of the register's drawer, comes from a fixed seed.
"""

import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Track:
    """A mono buffer of floats. A looping track wraps what rings past its end onto its start,
    so the last sample leads into the first one as any two neighbours do."""

    def __init__(self, seconds, looping=False):
        self.samples = [0.0] * int(round(seconds * RATE))
        self.looping = looping

    def add(self, start_seconds, values):
        n = len(self.samples)
        first = int(round(start_seconds * RATE))
        for i, v in enumerate(values):
            j = first + i
            if self.looping:
                j %= n
            elif j >= n:
                break
            self.samples[j] += v

    def normalise(self, peak):
        top = max(abs(v) for v in self.samples)
        self.samples = [v * peak / top for v in self.samples]

    def fade_out(self, seconds):
        count = int(seconds * RATE)
        n = len(self.samples)
        for i in range(count):
            self.samples[n - count + i] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / count))


def tone(hz, held, partials, release, attack=0.006, level=1.0, tremolo=(0.0, 0.0),
         glide_to=None):
    """One note: `partials` are (frequency ratio, amplitude, decay seconds); after `held`
    seconds every partial dies away with time constant `release`. A short attack keeps the
    start free of clicks; `glide_to` bends the pitch linearly over the note."""
    length = int((held + 6.0 * release) * RATE)
    held_samples = held * RATE
    rate_hz, depth = tremolo
    phases = [0.0] * len(partials)
    out = []
    for i in range(length):
        t = i / RATE
        f = hz if glide_to is None else hz + (glide_to - hz) * min(t / held, 1.0)
        env = min(1.0, t / attack)
        if i > held_samples:
            env *= math.exp(-(i - held_samples) / RATE / release)
        if depth:
            env *= 1.0 - depth * 0.5 * (1.0 - math.cos(2.0 * math.pi * rate_hz * t))
        v = 0.0
        for k, (ratio, amp, decay) in enumerate(partials):
            phases[k] += 2.0 * math.pi * f * ratio / RATE
            if ratio * f < RATE / 2:
                v += amp * math.exp(-t / decay) * math.sin(phases[k])
        out.append(level * env * v)
    return out


def noise_burst(seconds, decay, seed, level, smooth=0.2):
    """A tick of softened noise: the drawer of the cash register."""
    rng = random.Random(seed)
    low = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        low += smooth * (rng.uniform(-1.0, 1.0) - low)
        out.append(level * low * math.exp(-i / RATE / decay) * min(1.0, i / (0.002 * RATE)))
    return out


# Timbres: (frequency ratio, amplitude, decay seconds).
BUZZ = [(1, 1.0, 1.0), (2, 0.45, 1.0), (3, 0.22, 1.0), (4, 0.1, 1.0), (5, 0.05, 1.0)]
BELL = [(1, 1.0, 0.32), (2.76, 0.35, 0.12), (5.4, 0.12, 0.05)]
VIBES = [(1, 1.0, 1.4), (4, 0.18, 0.25), (10, 0.03, 0.05)]
EPIANO = [(1, 1.0, 1.6), (2, 0.22, 0.8), (3, 0.05, 0.4), (7, 0.08, 0.04)]
BASS = [(1, 1.0, 0.8), (2, 0.55, 0.4), (3, 0.22, 0.25), (4, 0.08, 0.15)]
TICK = [(1, 1.0, 0.015), (1.51, 0.6, 0.01)]


def mistake():
    """A soft, low buzz that sinks in pitch: "not quite"."""
    track = Track(0.3)
    track.add(0.0, tone(165.0, 0.22, BUZZ, 0.05, attack=0.012, level=0.5,
                        tremolo=(28.0, 0.35), glide_to=118.0))
    track.normalise(0.6)
    track.fade_out(0.03)
    return track


def cash_register():
    """Ka: the drawer's two clicks; ching: two small bells struck together."""
    track = Track(0.6)
    track.add(0.0, noise_burst(0.04, 0.008, seed=7, level=0.5))
    track.add(0.045, noise_burst(0.04, 0.01, seed=11, level=0.7))
    track.add(0.08, tone(midi_hz(96), 0.02, BELL, 0.3, attack=0.002, level=0.6))  # C7
    track.add(0.085, tone(midi_hz(100), 0.02, BELL, 0.28, attack=0.002, level=0.45))  # E7
    track.normalise(0.7)
    track.fade_out(0.08)
    return track


def victory():
    """A quick rising arpeggio into a warm, ringing C major chord."""
    track = Track(2.0)
    for k, note in enumerate([67, 72, 76, 79]):  # G4 C5 E5 G5
        track.add(0.11 * k, tone(midi_hz(note), 0.1, VIBES, 0.2, level=0.5))
    chord_at = 0.5
    for note, level in [(60, 0.35), (64, 0.3), (67, 0.3), (72, 0.4), (84, 0.12)]:
        track.add(chord_at, tone(midi_hz(note), 1.0, VIBES, 0.25, level=level,
                                 tremolo=(5.5, 0.15)))
    track.add(chord_at, tone(midi_hz(36), 1.0, BASS, 0.2, level=0.45))  # C2
    track.normalise(0.7)
    track.fade_out(0.3)
    return track


BEAT = 0.6  # 100 beats a minute
SWING = 0.58  # where the off-beat eighth falls within the beat


def swung(beat):
    whole = math.floor(beat)
    return (whole + (SWING if beat - whole == 0.5 else beat - whole)) * BEAT


# Eight bars: Cmaj7 Am7 Dm7 G7 Cmaj7 A7 Dm7 G7, the last leading back into the first.
CHORDS = [
    [60, 64, 67, 71], [57, 60, 64, 67], [62, 65, 69, 72], [55, 59, 62, 65],
    [60, 64, 67, 71], [57, 61, 64, 67], [62, 65, 69, 72], [55, 59, 62, 65],
]
WALKING_BASS = [
    48, 52, 55, 46, 45, 48, 52, 51, 50, 53, 57, 44, 43, 47, 50, 49,
    48, 52, 55, 46, 45, 49, 52, 51, 50, 53, 57, 44, 43, 47, 50, 49,
]
MELODY = [  # (beat, MIDI note, beats held)
    (0, 76, 1.5), (1.5, 74, 0.5), (2, 76, 1), (3, 79, 1),
    (4, 81, 1.5), (5.5, 79, 0.5), (6, 76, 2),
    (8, 77, 1), (9, 81, 1), (10, 84, 1), (11, 81, 1),
    (12, 83, 1.5), (13.5, 81, 0.5), (14, 79, 1), (15, 77, 1),
    (16, 76, 1.5), (17.5, 79, 0.5), (18, 84, 1), (19, 83, 1),
    (20, 81, 1), (21, 79, 0.5), (21.5, 76, 0.5), (22, 73, 1), (23, 76, 1),
    (24, 74, 1.5), (25.5, 77, 0.5), (26, 81, 1), (27, 84, 1),
    (28, 83, 1), (29, 79, 1), (30, 74, 1),
]


def restaurant_music():
    """A light, swung cafe tune: walking bass, electric-piano comping, vibraphone melody and
    a soft rim tick on the back beats. It loops without a seam."""
    track = Track(32 * BEAT, looping=True)
    for beat, note in enumerate(WALKING_BASS):
        track.add(beat * BEAT, tone(midi_hz(note), 0.85 * BEAT, BASS, 0.06, attack=0.008,
                                    level=0.32))
    for bar, chord in enumerate(CHORDS):
        for hit, held in [(0, 1.2), (2.5, 0.9)]:
            for note in chord:
                track.add(swung(4 * bar + hit), tone(midi_hz(note), held * BEAT, EPIANO, 0.12,
                                                     attack=0.004, level=0.075))
    for beat, note, held in MELODY:
        track.add(swung(beat), tone(midi_hz(note), held * BEAT * 0.9, VIBES, 0.18,
                                    level=0.26, tremolo=(5.0, 0.12)))
    for beat in range(1, 32, 2):
        track.add(beat * BEAT, tone(1900.0, 0.0, TICK, 0.01, attack=0.001, level=0.05))
    track.normalise(0.6)
    return track


SOUNDS = {  # file name: (maker, oggenc quality)
    "Mistake": (mistake, 5),
    "CashRegister": (cash_register, 5),
    "Victory": (victory, 5),
    "RestaurantMusic": (restaurant_music, 5),
}


def write_wav(path, track):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
            for v in track.samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wav", help="also keep the WAV files in this folder")
    parser.add_argument("--out", default=HERE, help="folder for the .ogg files")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        wav_dir = args.wav or scratch
        os.makedirs(wav_dir, exist_ok=True)
        for serial, (name, (make, quality)) in enumerate(SOUNDS.items(), start=1):
            wav = os.path.join(wav_dir, name + ".wav")
            ogg = os.path.join(args.out, name + ".ogg")
            write_wav(wav, make())
            # A fixed stream serial: otherwise oggenc picks a random one on every run.
            subprocess.run(["oggenc", "--quiet", "--serial", str(serial), "-q", str(quality),
                            "-o", ogg, wav], check=True)
            print(f"{ogg}: {os.path.getsize(ogg)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
