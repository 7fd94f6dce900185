#!/usr/bin/python3
# Reads the running program's window as a screen reader does, over AT-SPI:
# every panel control by its role and name, the Frequency slider read and
# set, Pause pressed until it reads Resume, a focus event on Tab, and the
# canvas's cursor moved with the arrow keys and its cell read. Arguments:
# the X window id of the program. Prints what it checks; exits 1 on a fault.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

wid = sys.argv[1]
failures = []
passes = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail else ""))
    (passes if ok else failures).append(what)


def pump(seconds):
    # Events arrive through GLib's loop; this script runs it by hand.
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def until(predicate, seconds=5):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        pump(0.05)
    return predicate()


def key(*keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Ondrel":
            return a
    return None


def find(root, role, name):
    return pyatspi.findDescendant(
        root, lambda o: o.getRoleName() == role and o.name == name)


app = until(application, 15)
check("the program is on the accessibility bus", app is not None)
if app is None:
    sys.exit(1)
frame = app[0]
check("its window is a frame", frame.getRoleName() == "frame", frame.name)

expected = [("combo box", "Tool"), ("combo box", "Material")]
expected += [("slider", n) for n in ["Frequency", "Amplitude", "Insulation", "Temperature",
                                     "Humidity", "Speed-up", "Volume"]]
expected += [("check box", "Mute")]
expected += [("push button", n) for n in ["Record", "Save image", "Clear", "Open", "Room",
                                          "Corridor", "Demo", "Pause", "Step", "Silence"]]
expected += [("image", "Listener"), ("canvas", "Canvas")]
for role, name in expected:
    check(f"{role} \"{name}\"", find(frame, role, name) is not None)
status = pyatspi.findDescendant(frame, lambda o: o.getRoleName() == "status bar")
check("status bar", status is not None and status.name.startswith("Sources: "),
      status.name if status else "")

frequency = find(frame, "slider", "Frequency").queryValue()
check("Frequency reads 60 to 1600 Hz", frequency.minimumValue == 60 and frequency.maximumValue == 1600,
      f"{frequency.minimumValue}..{frequency.maximumValue}")
check("Frequency starts at 430 Hz", abs(frequency.currentValue - 430) < 0.01,
      str(frequency.currentValue))
frequency.currentValue = 1000  # a position of its own: the slider steps 1 Hz
check("Frequency set to 1000 Hz moves the slider",
      until(lambda: abs(frequency.currentValue - 1000) < 0.01), str(frequency.currentValue))

pause = find(frame, "push button", "Pause")
pause.queryAction().doAction(0)
check("Pause pressed reads Resume", until(lambda: pause.name == "Resume"), pause.name)

focused = []
def on_focus(event):
    if event.detail1 == 1:
        focused.append((event.source.getRoleName(), event.source.name))
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pump(0.3)
key("Tab")  # from the canvas, where the window starts, to the first control
check("Tab raises a focus event on the Tool list",
      until(lambda: ("combo box", "Tool") in focused), str(focused))

canvas = find(frame, "canvas", "Canvas")
key("shift+Tab", "Right", "Right", "shift+Down")
check("the canvas has the focus again", until(lambda: ("canvas", "Canvas") in focused), str(focused))
check("its cursor moved is described",
      until(lambda: canvas.description.startswith("Cell 98, 68: ")), canvas.description)
pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

print(f"{len(passes)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
