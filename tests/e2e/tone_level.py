"""Relative strength of test frequencies in a raw 48 kHz 16-bit stereo capture.

Usage: tone_level.py FILE SECONDS FREQ...  -- analyses the last SECONDS of FILE
(left plus right) and prints, per frequency, the amplitude of the band within
20 Hz of it as a share of the signal's RMS: a pure sine scores about 1.41, an
absent one near 0. The band, not the one frequency: the field passing the
listener swells each tone a few times a second, which moves part of its energy
a few hertz to either side, and that is still the tone a listener hears.
"""
import array
import math
import sys

RATE = 48000


def goertzel_amplitude(samples, freq):
    w = 2.0 * math.pi * freq / RATE
    coeff = 2.0 * math.cos(w)
    s1 = s2 = 0.0
    for x in samples:
        s0 = x + coeff * s1 - s2
        s2 = s1
        s1 = s0
    power = s1 * s1 + s2 * s2 - coeff * s1 * s2
    return 2.0 * math.sqrt(max(power, 0.0)) / len(samples)


BAND_HZ = 20


def band_amplitude(samples, freq, seconds):
    # Goertzel powers at the analysis window's own frequency spacing add up to
    # the band's power.
    step = 1.0 / seconds
    count = int(BAND_HZ / step)
    power = sum(goertzel_amplitude(samples, freq + k * step) ** 2 for k in range(-count, count + 1))
    return math.sqrt(power)


def main():
    path, seconds = sys.argv[1], float(sys.argv[2])
    freqs = [float(f) for f in sys.argv[3:]]
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    frames = len(data) // 2
    count = min(frames, int(seconds * RATE))
    if count < RATE // 4:
        print(f"only {frames} frames captured", file=sys.stderr)
        sys.exit(1)
    start = frames - count
    mono = [float(data[2 * i] + data[2 * i + 1]) for i in range(start, frames)]
    rms = math.sqrt(sum(x * x for x in mono) / count)
    if rms == 0:
        print("silent capture", file=sys.stderr)
        sys.exit(1)
    print(f"frames={frames} rms={rms:.1f}")
    for freq in freqs:
        print(f"{freq:g} {band_amplitude(mono, freq, count / RATE) / rms:.3f}")


main()
