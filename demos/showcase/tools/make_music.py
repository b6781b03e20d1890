#!/usr/bin/env python3
"""Writes the showcase's music, a four-channel ProTracker module, with samples synthesised here.

    python3 make_music.py OUTPUT.mod

The song runs at speed 6 and 125 BPM, so one row lasts 0.12 s and a 64-row pattern 7.68 s;
eight patterns make about a minute.  Channel 1 carries the kick (instrument 1), channel 2 the
hi-hat (3) and, in the hi-hat's place on its rows, the snare (2), channel 3 the bass (4),
channel 4 the lead (5) and the pad (6).  Scenes react to the kick through instrument syncs, so
it sits alone on every beat of the full-band patterns.  Only the standard library is used.
"""
import math
import random
import struct
import sys

RATE = 8363  # playback rate of a sample at period 428 (C-2)

# ProTracker periods, octaves 1 to 3, C to B.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]


def period(note):
    """'C-2' -> its period."""
    name, octave = note[:2], int(note[2])
    return PERIODS[(octave - 1) * 12 + NOTE_NAMES.index(name)]


def to_bytes(samples):
    return bytes((max(-128, min(127, int(round(s * 127)))) & 0xFF) for s in samples)


def kick():
    n = int(RATE * 0.35)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 45 + 110 * math.exp(-t * 25)
        phase += 2 * math.pi * freq / RATE
        out.append(math.sin(phase) * math.exp(-t * 9))
    return out


def snare(rng):
    n = int(RATE * 0.25)
    out = []
    for i in range(n):
        t = i / RATE
        tone = math.sin(2 * math.pi * 185 * t) * math.exp(-t * 30)
        noise = (rng.random() * 2 - 1) * math.exp(-t * 14)
        out.append(0.45 * tone + 0.6 * noise)
    return out


def hihat(rng):
    # Played an octave up (C-3), so the noise is generated for twice the rate.
    n = int(RATE * 0.06)
    out, last = [], 0.0
    for i in range(n):
        white = rng.random() * 2 - 1
        high = white - last  # a crude high-pass keeps the hiss bright
        last = white
        out.append(0.5 * high * math.exp(-i / n * 5))
    return out


def single_cycle(shape, length=32):
    out = []
    for i in range(length):
        x = i / length
        if shape == "saw":
            out.append(0.8 * (2 * x - 1))
        elif shape == "square":
            out.append(0.5 if x < 0.5 else -0.5)
        elif shape == "triangle":
            out.append(0.8 * (4 * x - 1 if x < 0.5 else 3 - 4 * x))
    return out


def instruments():
    rng = random.Random(7)
    return [
        # name, data, volume, loop start (samples), loop length (samples; 0 = no loop)
        ("kick", kick(), 64, 0, 0),
        ("snare", snare(rng), 56, 0, 0),
        ("hihat", hihat(rng), 36, 0, 0),
        ("bass", single_cycle("saw"), 48, 0, 32),
        ("lead", single_cycle("square"), 34, 0, 32),
        ("pad", single_cycle("triangle"), 40, 0, 32),
    ]


class Pattern:
    def __init__(self):
        self.cells = [[(0, 0, 0, 0) for _ in range(4)] for _ in range(64)]

    def put(self, row, channel, note=None, instrument=0, effect=0, param=0):
        self.cells[row][channel] = (period(note) if note else 0, instrument, effect, param)

    def to_bytes(self):
        out = bytearray()
        for row in self.cells:
            for per, ins, eff, par in row:
                out += bytes([(ins & 0xF0) | (per >> 8), per & 0xFF, ((ins & 0x0F) << 4) | eff, par])
        return bytes(out)


KICK, SNARE, HAT, BASS, LEAD, PAD = 1, 2, 3, 4, 5, 6
# A minor - F - C - G, one chord per 16 rows; bass roots an octave down.
CHORD_ROOTS = ["A-1", "F-1", "C-2", "G-1"]
LEAD_LINE = ["E-3", None, "C-3", None, "D-3", None, "E-3", "G-3",
             "A-2", None, "C-3", None, "G-2", None, None, "E-2"]


def drums(p, full):
    for row in range(0, 64, 2):
        p.put(row, 1, "C-3", HAT)
    if not full:
        return
    for row in range(0, 64, 4):
        p.put(row, 0, "C-2", KICK)
    for row in range(8, 64, 16):
        p.put(row, 1, "C-2", SNARE)  # in place of that row's hi-hat: the kick keeps every beat


def bass(p):
    for bar, root in enumerate(CHORD_ROOTS):
        for step in range(0, 16, 2):
            p.put(bar * 16 + step, 2, root, BASS, 0xC, 40 if step % 4 else 48)


def lead(p):
    for bar in range(4):
        for step, note in enumerate(LEAD_LINE):
            if note:
                p.put(bar * 16 + step, 3, note, LEAD, 0xC, 34)


def pad(p, fade_out=False):
    for bar, root in enumerate(CHORD_ROOTS):
        octave_up = root[:2] + str(int(root[2]) + 1)
        p.put(bar * 16, 3, octave_up, PAD, 0xC, 40)
        p.put(bar * 16 + 8, 3, None, 0, 0xA, 0x01)  # slow fade within the chord
    if fade_out:
        p.put(48, 2, None, 0, 0xA, 0x02)


def song():
    patterns = []
    intro = Pattern(); pad(intro); drums(intro, full=False); patterns.append(intro)
    build = Pattern(); pad(build); bass(build); drums(build, full=False); patterns.append(build)
    full = Pattern(); bass(full); lead(full); drums(full, full=True); patterns.append(full)
    groove = Pattern(); bass(groove); pad(groove); drums(groove, full=True); patterns.append(groove)
    outro = Pattern(); pad(outro, fade_out=True); bass(outro); drums(outro, full=False)
    outro.put(63, 0, None, 0, 0xF, 0)  # speed 0 ends the song after this pattern
    patterns.append(outro)
    order = [0, 1, 2, 3, 2, 3, 1, 4]
    return patterns, order


def write_module(path):
    patterns, order = song()
    header = bytearray(b"Quill showcase".ljust(20, b"\0"))
    samples = instruments()
    data = b""
    for i in range(31):
        if i < len(samples):
            name, pcm, volume, loop_start, loop_len = samples[i]
            raw = to_bytes(pcm)
            if len(raw) % 2:
                raw += b"\0"
            header += name.encode().ljust(22, b"\0")
            header += struct.pack(">HBBHH", len(raw) // 2, 0, volume, loop_start // 2,
                                  loop_len // 2 if loop_len else 1)
            data += raw
        else:
            header += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    header += bytes([len(order), 127]) + bytes(order).ljust(128, b"\0") + b"M.K."
    for p in patterns:
        header += p.to_bytes()
    with open(path, "wb") as f:
        f.write(bytes(header) + data)


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit("usage: make_music.py OUTPUT.mod")
    write_module(sys.argv[1])
