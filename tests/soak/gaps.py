"""Underrun gaps in a raw 48 kHz 16-bit stereo capture of the program.

Usage: gaps.py FILE -- prints the capture's length in seconds and the number of
gaps: runs of at least 32 frames of exact digital silence (both channels 0)
that are shorter than 4800 frames (0.1 s) and cut into sound on both sides (a sample
of magnitude 64 or more within 8 frames before and after). A starved device
plays exactly such a gap; the program's own silences (no listener, a cleared
scene, Mute) last far longer, and a quiet tone's zero crossings sit between
small samples.
"""
import array
import re
import sys

RATE = 48000
MIN_FRAMES, MAX_FRAMES = 32, 4800
EDGE_FRAMES, LOUD = 8, 64


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    raw = raw[: len(raw) - len(raw) % 4]
    samples = array.array("h")
    samples.frombytes(raw)
    frames = len(samples) // 2

    def loud(first, last):
        first, last = max(first, 0), min(last, frames)
        return any(abs(samples[i]) >= LOUD for i in range(2 * first, 2 * last))

    gaps = []
    for m in re.finditer(rb"\x00{%d,}" % (4 * MIN_FRAMES), raw):
        start = (m.start() + 3) // 4  # whole frames only
        end = m.end() // 4
        length = end - start
        if not MIN_FRAMES <= length < MAX_FRAMES or start == 0 or end == frames:
            continue
        if loud(start - EDGE_FRAMES, start) and loud(end, end + EDGE_FRAMES):
            gaps.append((start, length))
    print(f"captured {frames / RATE:.1f} s, {len(gaps)} underrun gaps")
    for start, length in gaps[:20]:
        print(f"  gap of {length} frames at {start / RATE:.3f} s")


main()
