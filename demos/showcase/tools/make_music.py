#!/usr/bin/env python3
"""Writes the showcase's music, an eight-channel module with samples synthesised here.

    python3 make_music.py OUTPUT.mod

Speed 6 at 125 BPM: a row lasts 0.12 s, a beat (4 rows) 0.48 s, a 64-row pattern (4 bars of 4/4)
7.68 s.  Twenty patterns make 153.6 s, in the arc the showcase's scenes follow:

    patterns  0-1   opening   pad chords and a bell; a soft kick from pattern 1
              2-5   build-up  bass and hi-hats enter, the kick on every beat from 3, a snare roll
                              ending 5, the lead's motif announced
              6-9   drop      the full band: kick on every beat, snare on 2 and 4, bass, lead,
                              chords, a fill in every fourth bar
             10-13  calm      no kick, no snare: pad, a bell arpeggio, slow bass, the lead's
                              phrase at half speed with an echo
             14-17  finale    the full band a tone higher, the lead in its upper register, a big
                              fill ending 17
             18-19  credits   chords fading, a last kick on the first row of 19, then silence

The harmony is i-VI-III-VII (A minor, B minor in the finale and credits), a chord a bar, a chord
every two bars in the calm.  Instruments: 1 kick, 2 snare, 3 hi-hat, 4 bass, 5 lead, 6 pad,
7 crash, 8 bell.  The kick plays alone in channel 1, so its hits, which scenes follow by
instrument number, fall exactly on its rows.  Only the standard library is used and the random
seed is fixed, so every run writes the same bytes.
"""
import math
import random
import struct
import sys

ROWS = 64  # per pattern
BAR = 16  # rows
PATTERNS = 20
CHANNELS = 8
KICK_CH, SNARE_CH, HAT_CH, BASS_CH, LEAD_CH = 0, 1, 2, 3, 4
PAD_CHS = (5, 6, 7)
BELL_CH = SNARE_CH  # the bell only plays where the snare rests (opening, calm)
ECHO_CH = HAT_CH  # the lead's echo only plays where the hi-hat rests (calm)
# Panning (0 left, 0x80 centre, 0xFF right), set on every pattern's first row where the channel's
# cell has no other effect, so a player that starts in the middle finds it too.
PANNING = [0x80, 0x78, 0xA8, 0x80, 0x78, 0x40, 0x80, 0xC0]

KICK, SNARE, HAT, BASS, LEAD, PAD, CRASH, BELL = range(1, 9)
# The samples' own volumes (0-64): a note without a volume effect plays at its sample's.  The pad's
# and the bell's are those of their notes on the song's first row, which so keeps its effects free
# for the panning.
VOLUMES = {KICK: 64, SNARE: 64, HAT: 30, BASS: 46, LEAD: 48, PAD: 14, CRASH: 48, BELL: 18}

# ProTracker periods, octaves 1 to 3, C to B.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
AMIGA_CLOCK = 3546895  # a sample plays at AMIGA_CLOCK / period samples per second


def note(name):
    """'C-2' -> its index in PERIODS."""
    return (int(name[2]) - 1) * 12 + NOTE_NAMES.index(name[:2])


def rate(name):
    return AMIGA_CLOCK / PERIODS[note(name)]


# --- Samples ---------------------------------------------------------------------------------
# Drums are made at the rate of the note they play, so they sound as made.  Pitched samples
# hold whole cycles of a fixed length, so any note plays in tune: 128 samples a cycle for the bass
# (C-2 is C two octaves below middle C), 32 for the lead, pad and bell (C-2 is middle C).
DRUM_NOTE = "C-3"
CYMBAL_NOTE = "B-3"  # the highest note: the cymbals keep their hiss


def decay(t, seconds):
    return math.exp(-t / seconds)


def kick(rng):
    """A pitch-swept sine body, a sub layer and a click, softly saturated."""
    r = rate(DRUM_NOTE)
    out, phase = [], 0.0
    for i in range(int(r * 0.42)):
        t = i / r
        phase += 2 * math.pi * (50 + 120 * decay(t, 0.03)) / r
        body = math.sin(phase) * decay(t, 0.16)
        sub = math.sin(2 * math.pi * 48 * t) * decay(t, 0.22) * min(1.0, t / 0.01)
        click = ((rng.random() * 2 - 1) * 0.6 + math.sin(2 * math.pi * 1800 * t)) * decay(t, 0.003)
        out.append(math.tanh(1.8 * (body + 0.35 * sub + 0.5 * click)))
    return out


def snare(rng):
    """Two tuned body partials under band-limited noise with a longer tail."""
    r = rate(DRUM_NOTE)
    out, low, last = [], 0.0, 0.0
    for i in range(int(r * 0.3)):
        t = i / r
        body = (math.sin(2 * math.pi * 190 * t) + 0.6 * math.sin(2 * math.pi * 330 * t)) * decay(t, 0.06)
        white = rng.random() * 2 - 1
        low += 0.45 * (white - low)  # keeps the noise below the very top
        noise = (low - last) + 0.5 * low  # and lifts its middle
        last = low
        out.append(math.tanh(1.5 * (0.6 * body + noise * decay(t, 0.11))))
    return out


def cymbal(rng, seconds, ring):
    """High-passed noise with a metallic ring of inharmonic square partials."""
    r = rate(CYMBAL_NOTE)
    partials = [1670, 2480, 3260, 4430, 5330, 7160]  # Hz
    out, last = [], 0.0
    for i in range(int(r * seconds)):
        t = i / r
        white = rng.random() * 2 - 1
        hiss = white - last
        last = white
        metal = sum(1 if math.sin(2 * math.pi * f * t) > 0 else -1 for f in partials) / len(partials)
        out.append((0.7 * hiss + 0.3 * metal * ring) * decay(t, seconds / 5))
    return out


def harmonic_wave(cycle, cycles, amplitudes):
    """cycles whole cycles of `cycle` samples; amplitudes(i) gives the harmonics' weights at sample i."""
    table = [math.sin(2 * math.pi * k / cycle) for k in range(cycle)]
    out = []
    for i in range(cycle * cycles):
        phase = i % cycle
        out.append(sum(a * table[(h * phase) % cycle] for h, a in enumerate(amplitudes(i), start=1)))
    return out


def filter_sweep(cycle, cycles, shape, harmonics, level, cutoff):
    """Whole cycles of a waveform (shape(h): harmonic h's weight) whose level and low-pass cutoff
    (in harmonics; both functions of the seconds since the start at C-2) fall until the last
    cycle, which loops.  Returns the samples, the loop's start and its length."""
    c2 = rate("C-2")

    def amplitudes(i):
        t = min(i, cycle * (cycles - 1)) / c2
        return [level(t) * shape(h) / math.sqrt(1 + (h / cutoff(t)) ** 4) for h in range(1, harmonics + 1)]

    return harmonic_wave(cycle, cycles, amplitudes), cycle * (cycles - 1), cycle


def bass():
    """A saw with some square under a closing filter, ending dark."""
    return filter_sweep(128, 48, lambda h: 0.7 / h + (0.3 / h if h % 2 else 0.0), 40,
                        lambda t: 0.75 + 0.25 * decay(t, 0.15), lambda t: 2.5 + 20 * decay(t, 0.09))


def lead():
    """A pulse-like pluck: bright at the attack, settling into a softer sustained tone."""
    return filter_sweep(32, 150, lambda h: 1 / h if h % 2 else 0.4 / h, 15,
                        lambda t: 0.55 + 0.45 * decay(t, 0.2), lambda t: 3.5 + 10 * decay(t, 0.07))


def pad(rng):
    """Three saws detuned by whole cycles over the loop (127, 128 and 129 in 4,096 samples, about
    13 cents apart), so the loop is seamless; a soft attack precedes it."""
    cycle, loop_cycles, attack = 32, 128, 2048
    loop = cycle * loop_cycles
    table = [math.sin(2 * math.pi * k / loop) for k in range(loop)]
    partials = [(cycles, h, 1 / h ** 1.3 / math.sqrt(1 + (h / 5) ** 4), rng.randrange(loop))
                for cycles in (loop_cycles - 1, loop_cycles, loop_cycles + 1) for h in range(1, 11)]
    out = []
    for i in range(attack + loop):
        value = sum(a * table[(cycles * h * i + offset) % loop] for cycles, h, a, offset in partials)
        out.append(value * min(1.0, i / attack) ** 1.5)
    return out, attack, loop


def bell():
    """Decaying harmonics, the upper ones faster; no loop, it rings out."""
    cycle, cycles = 32, 300
    c2 = rate("C-2")
    weights = [(1.0, 0.4), (0.45, 0.25), (0.3, 0.12), (0.15, 0.06), (0.08, 0.03)]

    def amplitudes(i):
        t = i / c2
        return [w * decay(t, seconds) for w, seconds in weights]

    return harmonic_wave(cycle, cycles, amplitudes)


def normalised(pcm, peak=0.97):
    top = max(abs(s) for s in pcm)
    return [s * peak / top for s in pcm]


def faded_end(pcm, length=64):
    """Ends an unlooped sample at zero, so it stops without a click."""
    return pcm[:-length] + [s * (length - k) / length for k, s in enumerate(pcm[-length:])]


def instruments():
    rng = random.Random(27)
    bass_pcm, bass_loop, bass_len = bass()
    lead_pcm, lead_loop, lead_len = lead()
    pad_pcm, pad_loop, pad_len = pad(rng)
    # name, samples, loop start, loop length (0: none); in instrument order
    return [
        ("kick", faded_end(normalised(kick(rng))), 0, 0),
        ("snare", faded_end(normalised(snare(rng))), 0, 0),
        ("closed hi-hat", faded_end(normalised(cymbal(rng, 0.09, 0.5))), 0, 0),
        ("bass", normalised(bass_pcm), bass_loop, bass_len),
        ("lead", normalised(lead_pcm), lead_loop, lead_len),
        ("pad", normalised(pad_pcm), pad_loop, pad_len),
        ("crash", faded_end(normalised(cymbal(rng, 1.4, 0.8))), 0, 0),
        ("bell", faded_end(normalised(bell()), 512), 0, 0),
    ]


# --- The score -------------------------------------------------------------------------------
class Score:
    """The whole song as one run of rows (cells of note index, instrument, effect, parameter),
    cut into patterns when written."""

    def __init__(self):
        self.rows = [[[None, 0, 0, 0] for _ in range(CHANNELS)] for _ in range(PATTERNS * ROWS)]

    def free(self, row, channel):
        cell = self.rows[row][channel]
        return cell[0] is None and cell[2] == 0

    def play(self, row, channel, index, instrument, volume=None):
        """A note; a set-volume effect only where the volume differs from the sample's own."""
        if not self.free(row, channel):
            raise ValueError(f"row {row} of channel {channel + 1} is taken twice")
        if not 0 <= index < len(PERIODS):
            raise ValueError(f"row {row} of channel {channel + 1}: note {index} is out of range")
        own = volume is None or volume == VOLUMES[instrument]
        self.rows[row][channel] = [index, instrument] + ([0, 0] if own else [0xC, volume])

    def effect(self, row, channel, effect, parameter):
        cell = self.rows[row][channel]
        if cell[2]:
            raise ValueError(f"row {row} of channel {channel + 1} has two effects")
        cell[2:] = [effect, parameter]

    def pattern_bytes(self, pattern):
        out = bytearray()
        for row in self.rows[pattern * ROWS:(pattern + 1) * ROWS]:
            for index, instrument, effect, parameter in row:
                per = PERIODS[index] if index is not None else 0
                out += bytes([(instrument & 0xF0) | (per >> 8), per & 0xFF,
                              ((instrument & 0x0F) << 4) | effect, parameter])
        return bytes(out)

    def set_panning(self):
        taken = [channel + 1 for channel in range(CHANNELS) if self.rows[0][channel][2]]
        if taken:
            raise ValueError(f"the first row has no room for the panning of channels {taken}")
        for pattern in range(PATTERNS):
            for channel, pan in enumerate(PANNING):
                if self.rows[pattern * ROWS][channel][2] == 0:
                    self.effect(pattern * ROWS, channel, 0x8, pan)


class Chord:
    def __init__(self, root, voicing, arpeggio):
        self.root = note(root)  # for the bass
        self.voicing = [note(n) for n in voicing]  # for the pad, one channel each
        self.arpeggio = [note(n) for n in arpeggio]  # for the bell, low to high


CHORDS = {
    "i": Chord("A-1", ("A-1", "C-2", "E-2"), ("A-2", "C-3", "E-3", "A-3")),
    "VI": Chord("F-1", ("A-1", "C-2", "F-2"), ("F-2", "A-2", "C-3", "F-3")),
    "III": Chord("C-2", ("G-1", "C-2", "E-2"), ("G-2", "C-3", "E-3", "G-3")),
    "VII": Chord("G-1", ("G-1", "B-1", "D-2"), ("G-2", "B-2", "D-3", "G-3")),
}
PROGRESSION = ["i", "VI", "III", "VII"]
CALM = range(10, 14)  # patterns with a chord every two bars
FINALE_KEY = 14  # from this pattern on everything sounds a whole tone higher (B minor)


def harmony(bar):
    """The bar's chord, its transposition in semitones, and whether the chord starts there."""
    pattern = bar // 4
    if pattern in CALM:
        step, first = divmod(bar - CALM[0] * 4, 2)
        return CHORDS[PROGRESSION[step % 4]], 0, first == 0
    return CHORDS[PROGRESSION[bar % 4]], (2 if pattern >= FINALE_KEY else 0), True


# Bars of (row, note) events for the lead; a note sounds until the next event, None silences it.
PHRASE_A = [
    [(0, "A-2"), (3, "C-3"), (6, "E-3"), (8, "D-3"), (10, "C-3"), (12, "E-3")],
    [(0, "F-3"), (6, "E-3"), (8, "C-3"), (12, "A-2"), (14, None)],
    [(0, "G-2"), (3, "C-3"), (6, "E-3"), (8, "D-3"), (10, "C-3"), (12, "G-3")],
    [(0, "D-3"), (6, "B-2"), (8, "G-2"), (14, None)],
]
PHRASE_B = [
    [(0, "C-3"), (2, "D-3"), (4, "E-3"), (8, "A-3"), (12, "G-3"), (14, "E-3")],
    [(0, "F-3"), (4, "E-3"), (6, "C-3"), (8, "A-2"), (14, None)],
    [(0, "C-3"), (2, "D-3"), (4, "E-3"), (8, "G-3"), (12, "E-3"), (14, "C-3")],
    [(0, "D-3"), (8, "B-2"), (12, None)],
]
# A's rhythm in the upper register, for the finale.
PHRASE_C = [
    [(0, "A-3"), (3, "G-3"), (6, "E-3"), (8, "G-3"), (10, "A-3"), (12, "E-3")],
    [(0, "F-3"), (6, "G-3"), (8, "A-3"), (14, None)],
    [(0, "G-3"), (3, "E-3"), (6, "C-3"), (8, "D-3"), (10, "E-3"), (12, "G-3")],
    [(0, "G-3"), (6, "F-3"), (8, "D-3"), (14, None)],
]
# B ends rising into the calm, and climbing to the top into the credits.
PHRASE_B_TO_CALM = PHRASE_B[:3] + [[(0, "B-2"), (4, "D-3"), (8, "G-3"), (14, None)]]
PHRASE_B_TO_CREDITS = PHRASE_B[:3] + [[(0, "D-3"), (4, "G-3"), (8, "A-3"), (14, None)]]
# A's first and third bars alone: the motif that announces the lead and closes the song.
MOTIF = [PHRASE_A[0], [(0, None)], PHRASE_A[2], [(0, None)]]


def melody(score, start, channel, phrase, transpose, volume=None, stretch=1, instrument=LEAD):
    for number, events in enumerate(phrase):
        for row, name in events:
            at = start + (number * BAR + row) * stretch
            if name is None:
                score.effect(at, channel, 0xC, 0)
            else:
                score.play(at, channel, note(name) + transpose, instrument, volume)


def pad_chord(score, bar, volume):
    chord, transpose, first = harmony(bar)
    if first:
        for channel, index in zip(PAD_CHS, chord.voicing):
            score.play(bar * BAR, channel, index + transpose, PAD, volume)


# Bass figures: (row, semitones above the root) in a bar.
BASS_FIGURES = {
    "eighths": [(row, 0) for row in range(0, BAR, 2)],
    "octaves": [(0, 0), (2, 12), (4, 0), (6, 12), (8, 0), (10, 12), (12, 0), (14, 7)],
    "held": [(0, 0)],
    "fifth": [(0, 7)],
}


def bass_bar(score, bar, figure, volume):
    chord, transpose, first = harmony(bar)
    if figure == "slow":  # the root where the chord starts, its fifth in its second bar
        figure = "held" if first else "fifth"
    for row, interval in BASS_FIGURES[figure]:
        accent = 0 if row % 4 == 0 else 8
        score.play(bar * BAR + row, BASS_CH, chord.root + transpose + interval, BASS, volume - accent)


BEATS = (0, 4, 8, 12)
HALF_TIME = (0, 8)


def kick_bar(score, bar, rows, volume):
    for row in rows:
        score.play(bar * BAR + row, KICK_CH, note(DRUM_NOTE), KICK, volume)


# Hi-hat figures: volume by row within the beat; the off-beat is the loud one.
HAT_FIGURES = {
    "offbeats": [0, 0, 30, 0],
    "eighths": [22, 0, 40, 0],
    "sixteenths": [26, 12, 42, 12],
}


def hat_bar(score, bar, figure):
    for row in range(BAR):
        volume = HAT_FIGURES[figure][row % 4]
        if volume and score.free(bar * BAR + row, HAT_CH):  # a crash takes the hat's place
            score.play(bar * BAR + row, HAT_CH, note(CYMBAL_NOTE), HAT, volume)


def rising(rows, names, low, high):
    """Snare hits on `rows`, pitched by `names` (toms when low), getting louder from low to high."""
    last = max(len(rows) - 1, 1)
    return [(row, name, round(low + (high - low) * k / last))
            for k, (row, name) in enumerate(zip(rows, names))]


SIXTEENTHS_OF_BEATS_3_4 = range(8, 16)
TOMS_DOWN = ["C-3", "C-3", "A-2", "A-2", "F-2", "F-2", "D-2", "D-2"]
# Snare bars: (row, note, volume).  The backbeat is beats 2 and 4 (rows 4 and 12).
SNARE_BARS = {
    "backbeat": [(4, "C-3", 64), (12, "C-3", 64)],
    "pickup": [(4, "C-3", 64), (10, "C-3", 28)] + rising([12, 13, 14, 15], ["C-3"] * 4, 44, 64),
    "toms": [(4, "C-3", 64)] + rising(SIXTEENTHS_OF_BEATS_3_4, TOMS_DOWN, 44, 64),
    "roll": rising([0, 2, 4, 6], ["C-3"] * 4, 14, 26) + rising(SIXTEENTHS_OF_BEATS_3_4, ["C-3"] * 8, 30, 64),
    "big": rising([0, 2, 4, 6], ["C-3"] * 4, 36, 48)
    + rising(SIXTEENTHS_OF_BEATS_3_4, ["C-3", "A#2", "A-2", "G-2", "F-2", "D#2", "D-2", "C-2"], 50, 64),
}


def snare_bar(score, bar, kind):
    for row, name, volume in SNARE_BARS[kind]:
        score.play(bar * BAR + row, SNARE_CH, note(name), SNARE, volume)


def crash(score, pattern, volume):
    score.play(pattern * ROWS, HAT_CH, note(CYMBAL_NOTE), CRASH, volume)


def bell_notes(score, bar, rows_and_tones, volume):
    chord, transpose, _ = harmony(bar)
    for row, tone in rows_and_tones:
        score.play(bar * BAR + row, BELL_CH, chord.arpeggio[tone] + transpose, BELL, volume)


def opening(score):
    for bar in range(0, 8):
        # The chords fade in over the first pattern.
        pad_chord(score, bar, [VOLUMES[PAD], 20, 26, 32, 36, 36, 36, 36][bar])
        if bar < 4:
            bell_notes(score, bar, [(0, 3)], VOLUMES[BELL])
        else:
            bell_notes(score, bar, [(0, 3), (6, 2), (12, 1)], VOLUMES[BELL])
            kick_bar(score, bar, HALF_TIME, 26)


def build_up(score):
    for bar in range(8, 24):
        pattern, in_pattern = divmod(bar, 4)
        pad_chord(score, bar, 32)
        bass_bar(score, bar, "eighths" if pattern < 4 else "octaves", 38 if pattern == 2 else 44)
        if pattern == 2:
            kick_bar(score, bar, HALF_TIME, 44)
        else:
            kick_bar(score, bar, BEATS, 56 if pattern == 3 else 64)
        if pattern == 5 and in_pattern == 3:
            snare_bar(score, bar, "roll")  # alone with the kick: the hats drop out for it
        else:
            hat_bar(score, bar, {2: "offbeats", 3: "eighths"}.get(pattern, "sixteenths"))
    melody(score, 4 * ROWS, LEAD_CH, MOTIF, 0, 22)
    melody(score, 5 * ROWS, LEAD_CH, MOTIF, 0, 28)


def full_band(score, first_pattern, phrases, fills):
    """Kick on every beat, snare on 2 and 4 with a fill in each fourth bar, 16th hi-hats, octave
    bass, chords and the lead, a crash on every pattern's first row."""
    for pattern, (phrase, fill) in enumerate(zip(phrases, fills), start=first_pattern):
        crash(score, pattern, 40)
        for bar in range(pattern * 4, pattern * 4 + 4):
            pad_chord(score, bar, 22)
            bass_bar(score, bar, "octaves", 52)
            kick_bar(score, bar, BEATS, 64)
            last = bar % 4 == 3
            snare_bar(score, bar, fill if last else "backbeat")
            if not (last and fill == "big"):
                hat_bar(score, bar, "sixteenths")
        melody(score, pattern * ROWS, LEAD_CH, phrase, harmony(pattern * 4)[1])


def calm(score):
    crash(score, CALM[0], 22)
    for bar in range(CALM[0] * 4, (CALM[-1] + 1) * 4):
        pad_chord(score, bar, 36)
        bass_bar(score, bar, "slow", 36)
        if bar == (CALM[-1] + 1) * 4 - 1:  # the arpeggio quickens and swells into the finale
            for row in range(BAR):
                bell_notes(score, bar, [(row, row % 4)], 14 + 2 * row)
        else:
            bell_notes(score, bar, list(zip(range(0, BAR, 2), [0, 1, 2, 3, 2, 1, 0, 1])), 24)
    # A's phrase at half speed, a chord to each of its bars, and an echo three rows behind.
    start = (CALM[0] + 2) * ROWS
    melody(score, start, LEAD_CH, PHRASE_A, 0, 30, stretch=2)
    melody(score, start + 3, ECHO_CH, PHRASE_A, 0, 12, stretch=2)


def credits(score):
    crash(score, 18, 30)
    for bar in range(72, 76):
        pad_chord(score, bar, [32, 27, 22, 18][bar - 72])
        bass_bar(score, bar, "held", [34, 30, 26, 22][bar - 72])
    melody(score, 18 * ROWS, LEAD_CH, MOTIF, 2, 22)
    # The last hit: kick, crash and the tonic chord on pattern 19's first row, the chord and bass
    # sliding to silence (A01: 5 volume steps a row at speed 6) within a beat and a half.
    last, volume = 19 * ROWS, 40
    kick_bar(score, 76, (0,), 64)
    crash(score, 19, 44)
    pad_chord(score, 76, volume)
    bass_bar(score, 76, "held", volume)
    for row in range(last + 1, last + 1 + math.ceil(volume / 5)):
        for channel in PAD_CHS + (BASS_CH,):
            score.effect(row, channel, 0xA, 0x01)


def compose():
    score = Score()
    opening(score)
    build_up(score)
    full_band(score, 6, [PHRASE_A, PHRASE_B, PHRASE_A, PHRASE_B_TO_CALM],
              ["pickup", "toms", "pickup", "toms"])
    calm(score)
    full_band(score, FINALE_KEY, [PHRASE_C, PHRASE_B, PHRASE_C, PHRASE_B_TO_CREDITS],
              ["pickup", "toms", "pickup", "big"])
    credits(score)
    score.set_panning()
    return score


# --- The file --------------------------------------------------------------------------------
def sample_bytes(pcm):
    raw = bytes(max(-128, min(127, round(s * 127))) & 0xFF for s in pcm)
    return raw + b"\0" * (len(raw) % 2)


def write_module(path):
    score = compose()
    header = bytearray(b"Quill showcase".ljust(20, b"\0"))
    data = bytearray()
    samples = instruments()
    for number in range(31):
        if number < len(samples):
            name, pcm, loop_start, loop_length = samples[number]
            raw = sample_bytes(pcm)
            header += name.encode().ljust(22, b"\0")
            header += struct.pack(">HBBHH", len(raw) // 2, 0, VOLUMES[number + 1], loop_start // 2,
                                  loop_length // 2 if loop_length else 1)
            data += raw
        else:
            header += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    patterns, order = [], []
    for pattern in range(PATTERNS):
        cells = score.pattern_bytes(pattern)
        if cells not in patterns:
            patterns.append(cells)
        order.append(patterns.index(cells))
    header += bytes([len(order), 127]) + bytes(order).ljust(128, b"\0") + b"8CHN"
    with open(path, "wb") as f:
        f.write(bytes(header) + b"".join(patterns) + bytes(data))


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit("usage: make_music.py OUTPUT.mod")
    write_module(sys.argv[1])
