#!/usr/bin/env bash
# The real program under Xvfb with SDL's disk audio driver: Demo, then Clear at
# a random moment, twenty times over (a cleared scene is a new one, unchanged,
# so the Demo asks nothing). Each time the Demo's tones are heard before the
# click and nothing at all a second after it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool python3 -- "$@"

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export GSETTINGS_BACKEND=memory  # the dialogs keep their settings in memory: no session bus
start_program

# Largest sample of the last $1 seconds written to the capture.
loudest_of_last() {
    python3 - "$work/audio.raw" "$1" <<'PY'
import array, os, sys
path, seconds = sys.argv[1], float(sys.argv[2])
size = os.path.getsize(path) // 4 * 4
count = min(size, int(seconds * 48000) * 4)
with open(path, "rb") as f:
    f.seek(size - count)
    data = array.array("h", f.read(count))
print(max((abs(x) for x in data), default=0))
PY
}

click() {
    # shellcheck disable=SC2046  # "x y"
    xdotool mousemove --window "$wid" $(panel_point "$1")
    sleep 0.05
    xdotool click 1
}

fail=0
seed_random
sleep 1
for round in $(seq 20); do
    click Demo
    # The listener hears the waves: the 660 Hz ones reach it about two seconds
    # after the scene loads.
    ms=$(( 2500 + RANDOM % 1001 ))
    sleep "$(( ms / 1000 )).$(printf '%03d' $(( ms % 1000 )))"
    playing=$(loudest_of_last 0.3)
    click Clear
    sleep 1.0
    after=$(loudest_of_last 0.5)
    echo "round $round: loudest $playing before Clear, $after after"
    (( playing > 1000 )) || { echo "the Demo was not heard"; fail=1; }
    (( after == 0 )) || { echo "a tone played on after Clear"; fail=1; }
done

xdotool key --window "$wid" alt+F4 2>/dev/null || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
exit $fail
