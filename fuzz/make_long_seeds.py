#!/usr/bin/env python3
"""Writes the fuzzer's long seed inputs (several hundred steps each) into
fuzz/corpus. Each seed is a scripted session in the input's own byte layout,
as fuzz/input_fuzzer.cpp and fuzz/device_input.cpp decode it: a step code, then
that step's argument bytes. The layout below must follow theirs; run this again
after changing it, and commit the seeds.

    python3 fuzz/make_long_seeds.py
"""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# Step codes.
MOVE, DOWN, UP, DRAG, MENU = 0, 2, 3, 4, 5
KEY_DOWN, KEY_UP, KEY_TAP, CONTROL, BUTTON, RESIZE, TICKS = 6, 7, 8, 9, 10, 11, 12
MISC, TICK_OR_CLOSE, DEVICE, PLAY_ALONG = 14, 15, 16, 18
# Device actions (first argument of DEVICE).
TAKE, OPEN_FAILS, STALL, REFUSE_WRITES, DEVICE_GONE, STALL_WHILE_REFILLING = 0, 2, 3, 4, 5, 6
# Picked areas of a point.
CANVAS, PANEL, STATUS, ANYWHERE = 0, 1, 2, 3
# Tools as the tool list's value (value % 7 - 1 is the index).
RECTANGLE, FREEHAND, ERASER, SOURCE, LISTENER = 1, 2, 3, 4, 5
# Buttons by index: Clear, Open, Room, Corridor, Demo, Mute, Pause, Step, Silence.
CLEAR, OPEN, ROOM, CORRIDOR, DEMO, MUTE, PAUSE, STEP, SILENCE = range(9)
BUTTONS = 9
# Keys by index in the fuzzer's key table: W A S D, then the rest, F5 F6 F7
# (pause, step, silence) last.
W, A, S, D = 0, 1, 2, 3
KEYS = 31


def word(v):
    return [v & 0xFF, (v >> 8) & 0xFF]


def point(area, u, v):
    return [area] + word(u) + word(v)


class Session:
    def __init__(self, rng):
        self.rng = rng
        self.out = []

    def step(self, code, *args):
        self.out.append(code)
        for a in args:
            self.out.extend(a if isinstance(a, list) else [a])

    def canvas_point(self):
        return point(CANVAS, self.rng.randrange(4000), self.rng.randrange(4000))

    def tool(self, value):
        self.step(CONTROL, 0, value)

    def slider(self, which, value):
        self.step(CONTROL, 2, value, which)

    def click_canvas(self):
        p = self.canvas_point()
        self.step(DOWN, p)
        self.step(UP, p)

    def drag(self):
        self.step(DRAG, self.canvas_point(), self.canvas_point(), 1)

    def ticks(self, n):
        self.step(TICKS, min(n, 7))

    def play(self, n):
        self.step(PLAY_ALONG, min(n, 7))

    def take(self, *picks):
        # picks index the chunk sizes: 1, 17, 240, 511, 1023, 1024, 1025, 2048,
        # 3071, 4096, 6000
        self.step(DEVICE, TAKE, len(picks) - 1, list(picks))

    def fault(self, which):
        self.step(DEVICE, which)

    def stall_while_refilling(self, pick):
        self.step(DEVICE, STALL_WHILE_REFILLING, pick)

    def menu(self):
        r = self.rng
        self.step(MENU, self.canvas_point(), r.randrange(16), r.randrange(5), r.randrange(12),
                  r.randrange(8))

    def key_hold(self, key, ticks):
        self.step(KEY_DOWN, key, 1)
        self.play(ticks)
        self.step(KEY_UP, key)

    def random_step(self, device_faults=True):
        r = self.rng
        choice = r.randrange(14)
        while choice == 10 and not device_faults:
            choice = r.randrange(14)
        if choice == 0: self.tool(r.choice([RECTANGLE, FREEHAND, ERASER, SOURCE, LISTENER]))
        elif choice == 1: self.click_canvas()
        elif choice == 2: self.drag()
        elif choice == 3: self.menu()
        elif choice == 4: self.key_hold(r.randrange(4), r.randrange(1, 4))
        elif choice == 5: self.slider(r.randrange(7), r.randrange(121))
        elif choice == 6: self.step(BUTTON, r.randrange(BUTTONS))
        elif choice == 7: self.step(RESIZE, r.randrange(1, 4), word(r.randrange(1600)),
                                    word(r.randrange(1100)))
        elif choice == 8: self.play(r.randrange(1, 8))
        elif choice == 9: self.take(*[r.randrange(11) for _ in range(r.randrange(1, 5))])
        elif choice == 10: self.fault(r.choice([STALL, REFUSE_WRITES, DEVICE_GONE, OPEN_FAILS]))
        elif choice == 11: self.step(KEY_TAP, r.randrange(KEYS))
        elif choice == 12:
            kind = r.randrange(4)  # wheel, character, pointer leaves, focus lost
            self.step(MISC, kind, self.canvas_point(), [r.randrange(256)] if kind < 2 else [])
        else: self.ticks(r.randrange(1, 8))


def long_session(rng):
    """Every kind of step, mixed, with the device playing along."""
    s = Session(rng)
    for _ in range(400):
        s.random_step()
    return s.out


def device_faults(rng):
    """The device stalls, refuses writes, goes and comes back, again and again,
    while the scene is edited and the timer ticks."""
    s = Session(rng)
    for _ in range(40):
        s.play(rng.randrange(1, 4))
        s.fault(rng.choice([STALL, REFUSE_WRITES, DEVICE_GONE, OPEN_FAILS]))
        s.take(rng.randrange(11), rng.randrange(11))
        s.random_step()
        s.play(2)
        s.fault(rng.choice([STALL, REFUSE_WRITES, DEVICE_GONE, OPEN_FAILS]))
        s.take(rng.randrange(11))
        s.random_step()
        s.stall_while_refilling(rng.randrange(11))
        s.random_step()
        s.fault(STALL)  # lifted
        s.play(1)
    return s.out


def many_sources(rng):
    """Hundreds of sources placed, the listener walked among them, sliders moved,
    with the device playing; then the scene cleared."""
    s = Session(rng)
    s.step(BUTTON, CLEAR)
    s.tool(SOURCE)
    for i in range(300):
        s.click_canvas()
        if i % 25 == 0:
            s.play(2)
            s.slider(rng.randrange(7), rng.randrange(121))
    s.key_hold(D, 5)
    s.key_hold(S, 5)
    s.play(7)
    s.step(BUTTON, MUTE)
    s.play(3)
    s.step(BUTTON, MUTE)
    s.play(3)
    s.step(BUTTON, CLEAR)
    s.play(3)
    return s.out


def start_without_device(rng):
    """The device is missing when the program starts, then comes back; the session
    goes on with faults and edits."""
    s = Session(rng)
    s.out.append(0xF4)  # setup byte: device absent at start
    s.play(3)
    s.fault(DEVICE_GONE)  # comes back
    s.play(7)
    for _ in range(200):
        s.random_step()
    return s.out


def walls_and_resizes(rng):
    """Walls of every kind drawn and erased across window sizes down to none."""
    s = Session(rng)
    for i in range(120):
        s.tool(rng.choice([RECTANGLE, FREEHAND, ERASER]))
        s.step(CONTROL, 1, rng.randrange(256))  # material
        s.drag()
        if i % 10 == 0:
            s.step(RESIZE, rng.randrange(4), word(rng.randrange(1600)), word(rng.randrange(1100)))
        s.play(1)
    return s.out


def hung_device_close(rng):
    """A session whose device hangs while buffers come back, then the window is
    closed: the close may wait only a short while for the audio thread."""
    s = Session(rng)
    for _ in range(100):
        s.random_step(device_faults=False)
    s.play(3)
    s.stall_while_refilling(7)
    s.random_step()
    s.play(2)
    s.step(TICK_OR_CLOSE, 0)  # close
    return s.out


def device_lost_and_back(rng):
    """The device goes away and comes back many times while sources play and
    the listener walks; sometimes it may not be opened again at once. (Each
    return waits for the thread's retry, up to a second.)"""
    s = Session(rng)
    s.tool(SOURCE)
    for _ in range(8):
        s.click_canvas()
        s.play(2)
        s.fault(DEVICE_GONE)
        s.play(1)
        if rng.randrange(3) == 0:
            s.fault(OPEN_FAILS)
            s.fault(DEVICE_GONE)  # back, but it cannot be opened yet
            s.play(1)
            s.fault(OPEN_FAILS)
        else:
            s.fault(DEVICE_GONE)  # back
        s.key_hold(rng.randrange(4), 2)
    return s.out


SEEDS = {
    "long_session": long_session,
    "device_faults": device_faults,
    "many_sources": many_sources,
    "start_without_device": start_without_device,
    "walls_and_resizes": walls_and_resizes,
    "hung_device_close": hung_device_close,
    "device_lost_and_back": device_lost_and_back,
}


def main():
    for name, make in SEEDS.items():
        data = bytes(make(random.Random(name)))
        with open(os.path.join(HERE, "corpus", name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
