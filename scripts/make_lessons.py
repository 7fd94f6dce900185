#!/usr/bin/env python3
"""Writes the lesson scenes into examples/scenes/ (NN-name.ondrel), each a
scene file with a title and a short text, laid out as the program saves files
(one wall run or source per line). Change a lesson here and run it again:

    python3 scripts/make_lessons.py

The lessons' claims are checked by tests/engine/lessons_test.cpp, which also
writes the table of docs/lessons.md.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "examples", "scenes")
W, H = 192, 116
VERSION = 2
# The Atmosphere and Volume sliders as the program starts; each lesson sets
# them, so that what its text says holds whatever they were.
START = {"temperature": 17.8, "humidity": 0.7, "speedBoost": 3.6, "volume": 0.92}


class Scene:
    def __init__(self, name, title, text):
        self.name, self.title, self.text = name, title, text
        self.cells = {}  # (x, y) -> (material, thickness)
        self.sources = []
        self.listener = None
        self.probes = []
        self.controls = dict(START)

    def wall(self, x0, y0, x1, y1, material="concrete", thickness=1.2):
        for y in range(max(0, y0), min(H - 1, y1) + 1):
            for x in range(max(0, x0), min(W - 1, x1) + 1):
                self.cells[(x, y)] = (material, thickness)
        return self

    def clear(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.cells.pop((x, y), None)
        return self

    def cell(self, x, y, material="concrete", thickness=1.2):
        if 0 <= x < W and 0 <= y < H:
            self.cells[(x, y)] = (material, thickness)

    def source(self, x, y, frequency, amplitude=0.8, phase=0):
        s = {"x": x, "y": y, "frequency": frequency, "amplitude": amplitude}
        if phase:
            s["phase"] = phase
        self.sources.append(s)
        return self

    def listen(self, x, y):
        self.listener = {"x": x, "y": y}
        return self

    def probe(self, x, y):
        self.probes.append({"number": len(self.probes) + 1, "x": x, "y": y})
        return self

    def text_of_file(self):
        runs = []
        for y in range(H):
            x = 0
            while x < W:
                c = self.cells.get((x, y))
                end = x + 1
                if c:
                    while end < W and self.cells.get((end, y)) == c:
                        end += 1
                    runs.append({"y": y, "x": x, "length": end - x, "material": c[0], "thickness": c[1]})
                x = end
        members = [("format", "Ondrel scene"), ("version", VERSION), ("title", self.title),
                   ("text", self.text), ("grid", {"width": W, "height": H}), ("walls", runs),
                   ("sources", self.sources), ("listener", self.listener)]
        if VERSION >= 2:
            members.append(("probes", self.probes))
            members.append(("controls", self.controls))
        else:
            # Version 1 keeps where the sliders stand, in hundredths of their ranges.
            ranges = {"temperature": (-20, 50), "humidity": (0, 1), "speedBoost": (0, 30), "volume": (0, 1)}
            members.append(("controls", {k: round((v - ranges[k][0]) / (ranges[k][1] - ranges[k][0]) * 100)
                                         for k, v in self.controls.items()}))
        out = "{\n"
        for i, (key, value) in enumerate(members):
            out += "  " + json.dumps(key) + ": "
            if isinstance(value, list) and value:
                out += "[\n" + ",\n".join("    " + dump(v) for v in value) + "\n  ]"
            else:
                out += dump(value)
            out += ",\n" if i + 1 < len(members) else "\n"
        return out + "}\n"


def dump(v):
    return json.dumps(v, ensure_ascii=False, separators=(",", ":"))


def lessons():
    out = []

    s = Scene("01-two-sources-in-phase", "Two sources in phase",
              "Two loudspeakers play the same 440 Hz tone in step. Look for the dark lines fanning "
              "out between the bright bands: there a crest from one source always meets a trough "
              "from the other. Walk the listener up or down with W and S across a dark line and "
              "hear the tone fade almost to nothing and come back.")
    s.source(40, 43, 440).source(40, 73, 440).listen(130, 58).probe(120, 58).probe(113, 91)
    out.append(s)

    s = Scene("02-two-sources-out-of-phase", "Two sources out of phase",
              "The same two loudspeakers, but one plays its tone half a cycle late. Now the centre "
              "line between them is dark and quiet, where in step it was the loudest: each crest "
              "meets the other's trough. The listener stands on that quiet line; walk it up with W "
              "and the tone comes in.")
    s.source(40, 43, 440).source(40, 73, 440, phase=180).listen(130, 58).probe(120, 58).probe(113, 91)
    out.append(s)

    s = Scene("03-beats", "Beats: 440 and 444 Hz",
              "Two tones 4 Hz apart. Listen: the sound swells and fades four times a second, as the "
              "two keep falling in and out of step. The picture cannot show it: slowed 784 times, "
              "one beat would take over three minutes. Set the Frequency slider to 442 Hz and give "
              "it to the 444 Hz source (right-click it): the beats slow to two a second.")
    s.source(50, 50, 440).source(50, 66, 444).listen(100, 58)
    out.append(s)

    s = Scene("04-single-slit-narrow", "A narrow gap spreads the sound",
              "A 440 Hz tone meets a wall with a gap narrower than its wavelength. Beyond the gap "
              "the waves spread out in half circles, as if the gap were a new source: the listener "
              "far off to the side hears it nearly as loud as straight ahead. Give the source "
              "1320 Hz and the beam through the same gap narrows.")
    s.wall(70, 0, 71, H - 1).clear(70, 53, 71, 62)
    s.source(30, 58, 440).listen(120, 20).probe(130, 58).probe(113, 8)
    out.append(s)

    s = Scene("05-single-slit-wide", "A wide gap makes a beam",
              "A row of loudspeakers sends a straight 880 Hz wave at a wall with a gap more than "
              "twice its wavelength wide. Beyond it the sound goes on as a beam with quiet shadows on both sides: walk the listener out of the "
              "beam with W and hear it fade. Give the source 220 Hz and the same gap spreads it "
              "wide: long waves bend round edges, short ones go straight.")
    s.wall(70, 0, 71, H - 1).clear(70, 43, 71, 72)
    for y in range(4, 113, 3):
        s.source(20, y, 880, 0.1)
    s.listen(150, 58).probe(150, 58).probe(140, 20)
    out.append(s)

    s = Scene("06-double-slit", "Two slits",
              "A 660 Hz tone passes two narrow slits. Behind the wall the two new waves cross and "
              "draw bright and dark rays, as light does behind two slits: the rays are as far apart "
              "as the wavelength is long against the slits' spacing. Walk the listener up and down "
              "with W and S and count the quiet places.")
    s.wall(60, 0, 61, H - 1).clear(60, 35, 61, 40).clear(60, 76, 61, 81)
    s.source(20, 58, 660).listen(150, 58)
    out.append(s)

    s = Scene("07-noise-barrier", "Round the end of a noise barrier",
              "A wall stands between a road (a 110 Hz hum and a 1320 Hz whine) and the listener. "
              "Look over the wall's top end: the long waves bend round it into the shadow, the "
              "short ones far less. Listen: in the shadow both are quieter than in the open, the "
              "whine the more. Walk the listener up with W out of the shadow and the whine comes back.")
    s.wall(95, 50, 95, H - 1)
    s.source(60, 100, 110).source(60, 101, 1320).listen(130, 40)
    out.append(s)

    s = Scene("08-flat-wall-reflection", "A wall's echo: the image source",
              "A 440 Hz source stands 40 cells above a long wall. The wall sends the waves back as "
              "if a second source stood as far behind it (the image source), and the two draw a "
              "pattern of bands parallel to the wall, half a wavelength apart. Walk the listener "
              "down toward the wall with S and hear the tone fade and come back at each band.")
    s.wall(0, 100, W - 1, 103)
    s.source(96, 60, 440).listen(96, 80)
    out.append(s)

    s = Scene("09-corner-reflector", "A corner throws sound forward",
              "A 660 Hz source stands half a wavelength in front of the inside of a right-angled "
              "corner. Each wall sends its waves back, and the three echoes leave the corner in "
              "step with the source's own wave: a beam out of the corner, far louder than the "
              "source alone. Delete the corner (right-click it, Delete whole wall) and hear the "
              "listener's tone drop.")
    for i in range(0, 56):
        for t in range(3):
            s.cell(170 - i + t, 58 - i)
            s.cell(170 - i + t, 58 + i)
    s.source(162, 58, 660).listen(80, 58)
    out.append(s)

    s = Scene("10-parabolic-reflector", "A dish focuses sound",
              "A dish-shaped wall gathers the waves from a distant 1320 Hz source into one point, "
              "its focus, where the listener stands. Look at the bright spot that forms there. Walk "
              "the listener a few cells off it with W or S and the tone drops sharply.")
    f, vx = 20, 176
    for y in range(12, 105):
        x = vx - (y - 58) ** 2 / (4.0 * f)
        for t in range(3):
            s.cell(int(round(x)) + t, y)
    s.source(20, 58, 1320).listen(vx - f, 58)
    out.append(s)

    s = Scene("11-waveguide-bend", "A corridor guides sound round a corner",
              "A corridor turns a corner. The waves fill it and follow it round the bend, so the "
              "listener at the far end hears the tone clearly though no straight line leads there. "
              "Delete the corridor's walls (right-click, Delete whole wall) and hear it grow faint: "
              "out in the open the sound spreads and weakens.")
    s.wall(10, 38, 150, 40).wall(10, 56, 132, 58).wall(10, 38, 12, 58)
    s.wall(148, 38, 150, 110).wall(130, 56, 132, 110)
    s.source(20, 48, 440).listen(140, 100)
    out.append(s)

    s = Scene("12-standing-waves", "Standing waves between two walls",
              "Two parallel walls send a 440 Hz tone back and forth. The waves going each way add "
              "up to a standing wave: bands that stay where they are, loud and quiet by turns, half "
              "a wavelength apart. Walk the listener along with A and D through the quiet places, "
              "the nodes, and switch the View to Level (dB) to see them.")
    s.wall(36, 0, 38, H - 1).wall(154, 0, 156, H - 1)
    s.source(46, 58, 440).listen(96, 58)
    out.append(s)

    s = Scene("13-small-and-large-room", "A small room and a large one",
              "In this sandbox walls send every sound back, so a room's echoes end only through "
              "its openings and in the air. The small room opens wide onto the open field, the "
              "large one has one narrow door and walls far apart. Choose the Probe tool, click "
              "probe 1 and press C to clap: the ring is gone at once. Clap at probe 2: the large "
              "room rings on; the status line gives each decay time once it has fallen far enough.")
    # The small room's inside is x 12..31, y 50..65; the large one's x 63..186, y 7..108.
    s.wall(9, 47, 34, 68).clear(12, 50, 31, 65).clear(9, 50, 11, 65).clear(20, 47, 27, 49)
    s.wall(60, 4, 189, 111).clear(63, 7, 186, 108).clear(118, 109, 129, 111)
    s.controls["humidity"] = 1.0
    s.listen(150, 58).probe(22, 58).probe(124, 58)
    out.append(s)

    s = Scene("14-open-field-and-closed-room", "A clap in the open and in a closed room",
              "On the left, open air; on the right, a room with no way out. Choose the Probe tool, "
              "click probe 1 in the open and press C to clap: the ring runs out of the picture and "
              "is gone in seconds. Clap at probe 2 in the room: the ring bounces from wall to wall "
              "and the room rings on for a long while. The status line gives each decay time once "
              "it has fallen far enough.")
    s.wall(96, 8, 189, 107).clear(99, 11, 186, 104)
    s.controls["humidity"] = 1.0
    s.listen(160, 58).probe(30, 58).probe(142, 58)
    out.append(s)

    s = Scene("15-glass-wood-concrete", "What passes a wall: glass, wood, concrete",
              "A wall of three panels, glass at the top, wood in the middle and concrete below, "
              "stands between a 440 Hz source and the listener. The heat map shows every panel "
              "sending the waves back: what gets through is heard along the straight path, so it "
              "opens with Hear set to the paths. Walk the listener up behind the glass with W and down behind the "
              "concrete with S: the glass lets the most through, the concrete the least.")
    s.wall(95, 0, 95, 41, "glass", 3.0).wall(95, 42, 95, 73, "wood", 3.0).wall(95, 74, 95, H - 1, "concrete", 3.0)
    s.controls["hear"] = "paths"
    s.source(20, 58, 440).listen(100, 58)
    out.append(s)

    s = Scene("16-thin-and-thick-wall", "A thin wall and a thick one",
              "The same wood twice: a thin wall above, a wall six times as thick below, with a "
              "440 Hz source on the far side of both. It opens heard along the paths: walk the listener "
              "from behind the thin wall (W) to behind the thick one (S): each cell of wood the "
              "sound must cross takes more of it away, and the thick wall leaves little.")
    s.wall(95, 0, 95, 57, "wood", 1.0).wall(95, 58, 100, H - 1, "wood", 1.0)
    s.controls["hear"] = "paths"
    s.source(40, 58, 440).listen(110, 58)
    out.append(s)

    s = Scene("17-temperature", "Warm air carries sound faster",
              "The same 440 Hz tone in the cold: the Temperature slider stands at -20 °C. Count "
              "the rings between the source and the listener, then move the slider to 50 °C: "
              "sound goes 15 % faster in the warm air, so each ring grows 15 % longer and fewer fit "
              "in. The tone itself stays the same.")
    s.controls["temperature"] = -20
    # With no speed-up the waves never reach the grid's speed limit, so all
    # of the warm air's speed shows.
    s.controls["speedBoost"] = 0
    s.source(20, 58, 440).listen(172, 58)
    out.append(s)

    s = Scene("18-line-array-beam", "A row of loudspeakers makes a beam",
              "Eight loudspeakers in a row, half a wavelength apart, play the same 660 Hz tone. "
              "Straight ahead their waves add up; off to the side they cancel, so the sound goes "
              "out as a beam. Walk the listener up with W out of the beam and hear it fade.")
    for k in range(8):
        s.source(30, 30 + 8 * k, 660, 0.5)
    s.listen(150, 58)
    out.append(s)

    s = Scene("19-room-with-an-open-corner", "A room with an open corner",
              "A closed room rings on, as its walls send every sound back. This one's top right "
              "corner opens onto the open field, where sound leaves and does not come back, as an "
              "absorbing panel would take it. Choose the Probe tool, click probe 1 and press C to "
              "clap: the echoes die away faster than in a closed room. Draw the corner shut with "
              "a wall and clap again: the decay time on the status line grows.")
    # The room's inside is x 63..122, y 31..80; the corner opens 15 cells each way.
    s.wall(60, 28, 125, 83).clear(63, 31, 122, 80).clear(103, 28, 125, 30).clear(123, 28, 125, 50)
    s.controls["humidity"] = 1.0
    s.listen(80, 60).probe(75, 65)
    out.append(s)

    return out


def main():
    for s in lessons():
        with open(os.path.join(OUT, s.name + ".ondrel"), "w", encoding="utf-8") as f:
            f.write(s.text_of_file())


if __name__ == "__main__":
    main()
