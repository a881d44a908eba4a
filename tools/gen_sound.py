#!/usr/bin/env python3
"""Synthesises the game's music and sound effects and writes them under assets/Sound/ with the
sound manager's template (assets/Managers/SoundManager.json) and the effect object it creates
(assets/Sound/SoundPrefab.json). Python 3 standard library only; the output is committed and the
game never runs this.

  tools/gen_sound.py            # rewrite the files
  tools/gen_sound.py --check    # exit 1 when a committed file differs from what this writes
  tools/gen_sound.py --levels   # print peak / RMS / band energies of every clip (a listening aid)

Every clip is 16-bit mono PCM at 22050 Hz. The two music clips loop seamlessly: their reverb
tails are folded back into their beginnings.
"""
import io
import json
import math
import random
import struct
import sys
import wave

import assets_out


RATE = 22050
TAU = 2 * math.pi


# --- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at=0.0, gain=1.0):
    """Adds src into dst starting at `at` seconds, growing dst when needed."""
    start = int(at * RATE)
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def note(name):
    """'A4' -> Hz (equal temperament, A4 = 440)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def envelope(n, attack, decay, sustain, release):
    """Attack, decay to `sustain`, hold, release over the last `release` seconds (n samples)."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / max(a, 1)
        elif i < a + d:
            v = 1 - (1 - sustain) * (i - a) / max(d, 1)
        else:
            v = sustain
        if i >= n - r:
            v *= (n - i) / max(r, 1)
        out.append(v)
    return out


def decay_env(n, seconds):
    """Exponential decay reaching about -60 dB after `seconds`."""
    k = 6.9 / (seconds * RATE)
    return [math.exp(-k * i) for i in range(n)]


def tone(freq, seconds, harmonics=((1, 1.0),), detune=0.0, vibrato=0.0):
    """Sum of harmonics (multiple, amplitude) of `freq`, skipping those above Nyquist."""
    n = int(seconds * RATE)
    parts = [(m, a) for m, a in harmonics if freq * m < RATE / 2 * 0.9]
    out = [0.0] * n
    for m, a in parts:
        for d in ((0.0,) if detune == 0 else (-detune, detune)):
            f = freq * m * (1 + d)
            w = TAU * f / RATE
            g = a / (1 if detune == 0 else 2)
            if vibrato:
                for i in range(n):
                    out[i] += g * math.sin(w * i + vibrato * math.sin(TAU * 5.5 * i / RATE))
            else:
                for i in range(n):
                    out[i] += g * math.sin(w * i)
    return out


def saw_harmonics(count):
    return tuple((k, 1.0 / k) for k in range(1, count + 1))


def square_harmonics(count):
    return tuple((k, 1.0 / k) for k in range(1, 2 * count, 2))


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or a list per sample."""
    y, out = 0.0, []
    if isinstance(cutoff, (int, float)):
        a = 1 - math.exp(-TAU * cutoff / RATE)
        for v in x:
            y += a * (v - y)
            out.append(y)
        return out
    for v, c in zip(x, cutoff):
        y += (1 - math.exp(-TAU * c / RATE)) * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, centre, q=2.0):
    """State-variable band-pass; `centre` in Hz, a number or a list per sample."""
    low = band = 0.0
    out = []
    damp = 1.0 / q
    for i, v in enumerate(x):
        c = centre if isinstance(centre, (int, float)) else centre[i]
        f = 2 * math.sin(math.pi * min(c, RATE / 6) / RATE)
        high = v - low - damp * band
        band += f * high
        low += f * band
        out.append(band)
    return out


def pluck(freq, seconds, rng, brightness=0.5):
    """Karplus-Strong plucked string."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    keep = 0.5 * (0.99 + 0.009 * brightness)  # averaging two samples: gain just under 1
    for i in range(int(seconds * RATE)):
        j = i % period
        v = buf[j]
        out.append(v)
        buf[j] = keep * (v + buf[(j + 1) % period])
    return out


def mul(x, env):
    return [a * b for a, b in zip(x, env)]


def reverb(x, wet=0.3, room=0.8):
    """Schroeder reverb: four combs in parallel, two all-passes in series."""
    combs = [(1116, room), (1188, room * 0.98), (1277, room * 0.96), (1356, room * 0.94)]
    scale = RATE / 44100
    acc = [0.0] * len(x)
    for delay, fb in combs:
        d = max(1, int(delay * scale))
        buf = [0.0] * d
        damp, store = 0.3, 0.0
        for i, v in enumerate(x):
            j = i % d
            out = buf[j]
            store = out * (1 - damp) + store * damp
            buf[j] = v + store * fb
            acc[i] += out * 0.25
    for delay in (556, 441):
        d = max(1, int(delay * scale))
        buf = [0.0] * d
        for i, v in enumerate(acc):
            j = i % d
            b = buf[j]
            buf[j] = v + b * 0.5
            acc[i] = b - v
    return [a * (1 - wet) + b * wet for a, b in zip(x, acc)]


def with_tail(x, seconds):
    return x + [0.0] * int(seconds * RATE)


def fade(x, fade_in=0.0, fade_out=0.0):
    n = len(x)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    out = list(x)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def normalise(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def looped(dry, seconds, wet, room):
    """A loop of exactly `seconds`: what sounds past the end is folded onto the start, and the
    reverb runs over two passes so that the tail of the last bar reaches into the first."""
    n = int(seconds * RATE)
    body = dry[:n] + [0.0] * max(0, n - len(dry))
    for i, v in enumerate(dry[n:]):
        body[i % n] += v
    twice = reverb(body + body, wet, room)
    return twice[n:]


# --- the effects -----------------------------------------------------------------------------

def click():
    rng = random.Random(1)
    n = int(0.06 * RATE)
    blip = mul(tone(1850, 0.06, ((1, 1.0), (2, 0.3))), decay_env(n, 0.05))
    tick = mul(highpass(noise(0.06, rng), 2500), decay_env(n, 0.012))
    return fade(mix(blip, tick, 0, 0.6), 0.001, 0.005)


def gallop():
    """Four seconds of hooves: three-beat groups, a thud and a dusty scuff per hoof."""
    rng = random.Random(2)
    out = silence(4.0)
    stride = 0.42
    t = 0.05
    while t < 3.8:
        for k, off in enumerate((0.0, 0.09, 0.17)):
            n = int(0.16 * RATE)
            f0 = rng.uniform(70, 95)
            thud = [math.sin(TAU * f0 * i / RATE * (1 - 0.4 * i / n)) for i in range(n)]
            thud = mul(thud, decay_env(n, 0.12))
            scuff = mul(bandpass(noise(0.16, rng), 900, 1.5), decay_env(n, 0.07))
            hit = mix(thud, scuff, 0, 0.5)
            mix(out, hit, t + off + rng.uniform(-0.008, 0.008), (0.8 if k == 2 else 0.6))
        t += stride
    swell = [min(1.0, i / (0.6 * RATE)) for i in range(len(out))]
    return fade(mul(out, swell), 0.0, 0.8)


def whoosh():
    """Time slows: a band of wind sweeping up then down, under a falling tone."""
    rng = random.Random(3)
    seconds = 1.4
    n = int(seconds * RATE)
    sweep = [400 + 2600 * math.sin(math.pi * i / n) ** 2 for i in range(n)]
    wind = bandpass(noise(seconds, rng), sweep, 3.0)
    env = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    wind = mul(wind, env)
    fall = [0.35 * math.sin(TAU * (300 * i / RATE - 90 * (i / RATE) ** 2)) for i in range(n)]
    fall = mul(fall, decay_env(n, 1.2))
    return reverb(with_tail(mix(wind, fall), 0.4), 0.35, 0.8)


def clash():
    """Metal on metal: inharmonic partials ringing out after a sharp noisy strike."""
    rng = random.Random(4)
    seconds = 0.9
    n = int(seconds * RATE)
    ring = [0.0] * n
    for f, a, d in ((1190, 1.0, 0.7), (1873, 0.7, 0.55), (2641, 0.55, 0.4),
                    (3422, 0.4, 0.3), (4977, 0.3, 0.2), (713, 0.5, 0.8)):
        part = mul(tone(f, seconds), decay_env(n, d))
        for i in range(n):
            ring[i] += a * part[i]
    strike = mul(highpass(noise(seconds, rng), 1500), decay_env(n, 0.05))
    return reverb(with_tail(mix(ring, strike, 0, 2.0), 0.3), 0.25, 0.75)


def burst():
    """A rider bursts: a low boom, a crackle of shards and glassy pings scattering."""
    rng = random.Random(5)
    seconds = 1.2
    n = int(seconds * RATE)
    boom = [math.sin(TAU * (90 * i / RATE - 25 * (i / RATE) ** 2)) for i in range(n)]
    boom = mul(boom, decay_env(n, 0.5))
    cut = [4000 * math.exp(-5 * i / n) + 200 for i in range(n)]
    crack = mul(lowpass(noise(seconds, rng), cut), decay_env(n, 0.6))
    out = mix(boom, crack, 0, 1.4)
    for _ in range(14):
        f = rng.uniform(2200, 5200)
        m = int(0.25 * RATE)
        ping = mul(tone(f, 0.25), decay_env(m, 0.2))
        mix(out, ping, rng.uniform(0.03, 0.6), rng.uniform(0.08, 0.2))
    return reverb(with_tail(out, 0.3), 0.3, 0.8)


def coins():
    """Coins landing: a quick run of bright two-tone chings."""
    rng = random.Random(6)
    out = silence(0.9)
    for k in range(6):
        t = 0.05 + k * 0.07 + rng.uniform(0, 0.02)
        for f, a in ((note("B6"), 0.6), (note("E7"), 0.8)):
            m = int(0.35 * RATE)
            mix(out, mul(tone(f * rng.uniform(0.99, 1.01), 0.35, ((1, 1), (2.76, 0.2))),
                         decay_env(m, 0.3)), t + (0.04 if a > 0.7 else 0), a * 0.5)
    return reverb(out, 0.25, 0.7)


def brass(freq, seconds, level=1.0):
    n = int(seconds * RATE)
    body = tone(freq, seconds, saw_harmonics(10), detune=0.003, vibrato=0.02)
    body = lowpass(body, 2400)
    return mul(body, [v * level for v in envelope(n, 0.03, 0.15, 0.7, 0.12)])


def win():
    """Fanfare: a rising arpeggio landing on a held major chord."""
    out = silence(3.0)
    for i, (name, at) in enumerate((("C5", 0.0), ("E5", 0.14), ("G5", 0.28), ("C6", 0.42))):
        mix(out, brass(note(name), 0.2 if i < 3 else 1.6), at, 0.5)
    for name in ("C4", "G4", "E5"):
        mix(out, brass(note(name), 1.5, 0.8), 0.42, 0.3)
    mix(out, mul(tone(note("C3"), 1.6), decay_env(int(1.6 * RATE), 1.4)), 0.42, 0.5)
    return reverb(out, 0.3, 0.85)


def fail():
    """Sting: three falling muted-horn notes, the last one sagging."""
    out = silence(2.4)
    for name, at, dur in (("G4", 0.0, 0.32), ("F#4", 0.36, 0.32), ("F4", 0.72, 1.0)):
        n = int(dur * RATE)
        f0 = note(name)
        sag = 0.06 if dur > 0.5 else 0.0
        body = [sum(math.sin(TAU * f0 * k * (i / RATE) * (1 - sag * (i / n) ** 2)) / k
                    for k in range(1, 7)) for i in range(n)]
        wah = [700 + 500 * math.sin(math.pi * i / n) for i in range(n)]
        body = mul(lowpass(body, wah), envelope(n, 0.04, 0.1, 0.8, 0.15))
        mix(out, body, at, 0.45)
    return reverb(out, 0.3, 0.8)


def roulette_tick():
    rng = random.Random(8)
    n = int(0.05 * RATE)
    knock = mul(tone(2600, 0.05, ((1, 1), (1.6, 0.4))), decay_env(n, 0.025))
    snap = mul(highpass(noise(0.05, rng), 3000), decay_env(n, 0.006))
    return fade(mix(knock, snap), 0.0005, 0.004)


def chest_open():
    """A wooden lid creaks open, then sparkles rise."""
    rng = random.Random(9)
    seconds = 0.6
    n = int(seconds * RATE)
    creak = [0.0] * n
    phase = 0.0
    for i in range(n):
        f = 140 + 60 * math.sin(TAU * 3 * i / RATE) + rng.uniform(-10, 10)
        phase += TAU * f / RATE
        creak[i] = 1.0 if math.sin(phase) > 0.6 else -0.2
    creak = mul(bandpass(creak, 900, 2.0), envelope(n, 0.05, 0.1, 0.8, 0.15))
    out = mix(silence(1.8), creak, 0, 0.7)
    for k, name in enumerate(("E6", "G6", "B6", "E7", "G7")):
        m = int(0.5 * RATE)
        mix(out, mul(tone(note(name), 0.5, ((1, 1), (3, 0.15))), decay_env(m, 0.45)),
            0.55 + 0.08 * k, 0.35)
    return reverb(out, 0.3, 0.8)


# --- the music -------------------------------------------------------------------------------

def pad(names, seconds, level):
    out = [0.0] * int(seconds * RATE)
    for name in names:
        v = tone(note(name), seconds, ((1, 1.0), (2, 0.25), (3, 0.08)), detune=0.002)
        mix(out, v, 0, level / len(names))
    return mul(out, envelope(len(out), 0.5, 0.3, 0.85, 0.6))


def menu_loop():
    """Calm: I-vi-IV-V in C at 84 bpm, soft pads, a plucked arpeggio and a round bass."""
    rng = random.Random(10)
    beat = 60 / 84
    bar = 4 * beat
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4"),
              ("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "F4")]
    roots = ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"]
    out = silence(bar * len(chords))
    for b, (chord, root) in enumerate(zip(chords, roots)):
        t = b * bar
        mix(out, pad(chord, bar + 0.4, 0.5), t)
        for k in (0, 2):
            n = int(1.4 * RATE)
            bass = mul(tone(note(root), 1.4, ((1, 1), (2, 0.2))), envelope(n, 0.02, 0.4, 0.5, 0.5))
            mix(out, bass, t + k * beat, 0.35)
        arp = [chord[0], chord[1], chord[2], chord[1]] * 2
        for k, name in enumerate(arp):
            up = 2 if k in (2, 6) else 1
            s = pluck(note(name) * 2 * up, 0.9, rng, 0.35)
            mix(out, s, t + k * beat / 2, 0.22 if k % 2 else 0.3)
    return looped(out, bar * len(chords), 0.35, 0.84)


def kick(rng):
    n = int(0.28 * RATE)
    body = [math.sin(TAU * (55 * i / RATE + 90 * (1 - math.exp(-18 * i / RATE)) / 18))
            for i in range(n)]
    return mul(body, decay_env(n, 0.25))


def snare(rng):
    n = int(0.2 * RATE)
    rattle = mul(bandpass(noise(0.2, rng), 2500, 0.8), decay_env(n, 0.16))
    body = mul(tone(185, 0.2), decay_env(n, 0.08))
    return mix(rattle, body, 0, 0.6)


def hat(rng, seconds=0.05):
    n = int(seconds * RATE)
    return mul(highpass(noise(seconds, rng), 6000), decay_env(n, seconds * 0.7))


def duel_loop():
    """Lively: E minor at 140 bpm, a driving beat, a pumping bass and brassy stabs."""
    rng = random.Random(11)
    beat = 60 / 140
    bar = 4 * beat
    prog = [("E2", ("E4", "G4", "B4")), ("C2", ("E4", "G4", "C5")), ("G2", ("D4", "G4", "B4")),
            ("D2", ("D4", "F#4", "A4")), ("E2", ("E4", "G4", "B4")), ("C2", ("E4", "G4", "C5")),
            ("A2", ("E4", "A4", "C5")), ("B1", ("D#4", "F#4", "B4"))]
    out = silence(bar * len(prog))
    for b, (root, chord) in enumerate(prog):
        t = b * bar
        for k in range(4):
            mix(out, kick(rng), t + k * beat, 0.9 if k in (0, 2) else 0.55)
            if k in (1, 3):
                mix(out, snare(rng), t + k * beat, 0.55)
        for k in range(8):
            mix(out, hat(rng, 0.09 if k % 2 else 0.04), t + k * beat / 2, 0.16 if k % 2 else 0.1)
        for k in range(8):
            n = int(beat / 2 * RATE)
            f = note(root) * (2 if k in (3, 7) else 1)
            bass = tone(f, beat / 2, saw_harmonics(12))
            bass = mul(lowpass(bass, 900), envelope(n, 0.005, 0.12, 0.5, 0.03))
            mix(out, bass, t + k * beat / 2, 0.32)
        for at in (0.5, 1.5, 2.5, 3.25):
            for name in chord:
                n = int(beat * 0.45 * RATE)
                stab = tone(note(name), beat * 0.45, square_harmonics(6), detune=0.004)
                stab = mul(lowpass(stab, 2600), envelope(n, 0.004, 0.08, 0.4, 0.05))
                mix(out, stab, t + at * beat, 0.09)
    riff = ["B4", "E5", "G5", "F#5", "E5", "D5", "E5", "B4"]
    for b in (1, 3, 5, 7):
        for k, name in enumerate(riff):
            n = int(beat / 2 * RATE)
            lead = tone(note(name), beat / 2, saw_harmonics(8), vibrato=0.03)
            lead = mul(lowpass(lead, 3000), envelope(n, 0.01, 0.1, 0.6, 0.04))
            mix(out, lead, b * bar + k * beat / 2, 0.13)
    return looped(out, bar * len(prog), 0.18, 0.7)


# --- the files -------------------------------------------------------------------------------

# clip path below assets/ -> (maker, peak level)
CLIPS = {
    "Sound/UI/Click": (click, 0.8),
    "Sound/UI/Gallop": (gallop, 0.75),
    "Sound/UI/SlowMotion": (whoosh, 0.75),
    "Sound/UI/Clash": (clash, 0.85),
    "Sound/UI/Burst": (burst, 0.9),
    "Sound/UI/Coins": (coins, 0.7),
    "Sound/UI/Win": (win, 0.85),
    "Sound/UI/Fail": (fail, 0.8),
    "Sound/UI/RouletteTick": (roulette_tick, 0.7),
    "Sound/UI/ChestOpen": (chest_open, 0.75),
    "Sound/MenuLoop": (menu_loop, 0.7),
    "Sound/DuelLoop": (duel_loop, 0.8),
}

# SoundID values of the game (game/services/sound_id.h) -> (clip, volume)
EFFECTS = [
    (0, "Click", 0.6), (1, "Gallop", 0.8), (2, "SlowMotion", 0.9), (3, "Clash", 0.9),
    (4, "Burst", 1.0), (5, "Coins", 0.8), (6, "Win", 0.9), (7, "Fail", 0.9),
    (8, "RouletteTick", 0.6), (9, "ChestOpen", 0.9),
]


def wav_bytes(samples):
    frames = bytearray()
    for v in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return buf.getvalue()


def sound_manager():
    return {
        "name": "SoundManager",
        "components": [{"type": "SoundManager", "fields": {
            "MusicSource": "MusicSource",
            "musicLists": [
                {"audioClipName": "MenuLoop", "musicVolume": 0.5},
                {"audioClipName": "DuelLoop", "musicVolume": 0.45},
            ],
            "MusicResourceName": "Sound",
            "SoundResourceName": "Sound/UI",
            "soundLists": [{"soundID": i, "audioClipName": name, "volume": vol,
                            "loopActive": False} for i, name, vol in EFFECTS],
            "SoundPrefab": "Sound/SoundPrefab",
            "MenuMusic": {"audioClipName": "MenuLoop", "musicVolume": 0.5},
            "DuelMusic": {"audioClipName": "DuelLoop", "musicVolume": 0.45},
        }}],
        "children": [{
            "name": "MusicSource",
            # Switched on by the manager's first run unless music is off, so a switched-off
            # game never plays a first frame of music.
            "components": [{"type": "AudioSource", "enabled": False, "fields": {
                "clipName": "Sound/MenuLoop", "volume": 0.5, "loop": True,
                "playOnWake": True}}],
        }],
    }


def sound_prefab():
    return {"name": "SoundPrefab", "components": [{"type": "AudioSource"}]}


def documents():
    out = {}
    for path, (make, peak) in CLIPS.items():
        out[path + ".wav"] = wav_bytes(normalise(make(), peak))
    for path, value in (("Managers/SoundManager", sound_manager()),
                        ("Sound/SoundPrefab", sound_prefab())):
        out[path + ".json"] = (json.dumps(value, indent=1) + "\n").encode()
    return out


def levels(data):
    """Peak and RMS in dBFS and the share of energy below 250 Hz, 250-2000 Hz and above."""
    with wave.open(io.BytesIO(data)) as w:
        raw = w.readframes(w.getnframes())
    x = [v / 32768 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]
    peak = max(abs(v) for v in x)
    rms = math.sqrt(sum(v * v for v in x) / len(x))
    low = lowpass(x, 250)
    mid = lowpass([a - b for a, b in zip(x, low)], 2000)
    e = [sum(v * v for v in s) for s in (low, mid)]
    total = sum(v * v for v in x) or 1
    high = max(0.0, total - e[0] - e[1])
    db = lambda v: 20 * math.log10(max(v, 1e-9))
    return "%5.2f s  peak %6.1f dB  rms %6.1f dB  low %3d%%  mid %3d%%  high %3d%%" % (
        len(x) / RATE, db(peak), db(rms), 100 * e[0] / total, 100 * e[1] / total,
        100 * high / total)


def main():
    args = sys.argv[1:]
    docs = documents()
    if "--levels" in args:
        for path, data in sorted(docs.items()):
            if path.endswith(".wav"):
                print("%-26s %s" % (path, levels(data)))
        return 0
    return assets_out.sync(docs, "gen_sound.py", "--check" in args)


if __name__ == "__main__":
    sys.exit(main())
