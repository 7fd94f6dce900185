#!/usr/bin/env bash
# The real program under Xvfb with SDL's disk audio driver: its window appears,
# a click on "Open" loads that scene (the listener and source markers are
# checked on a screenshot), the captured audio carries the scene's 440 Hz tone,
# and closing the window ends the process with exit code 0 within a second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run xdotool import convert python3
run_inside_xvfb "$@"

prog=$1
close_window=$2
make_work_dir

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
"$prog" >"$work/stdout" 2>"$work/stderr" &
pid=$!

wid=$(wait_for_window)
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid at ($X, $Y), ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq 1280 && $HEIGHT -eq 860 ]] || { echo "client area is not 1280 x 860"; exit 1; }

# The "Open" button: 56 x 26 at (14, 556). The pointer arrives before the press,
# as a person's would.
sleep 0.5
xdotool mousemove --window "$wid" 42 569
sleep 0.2
xdotool click 1
sleep 0.5
import -window root "$work/open.png"

# Marker centres on the canvas {264, 16, 1264, 812}: left + trunc(x / 191 * W),
# top + trunc(y / 115 * H).
marker() { python3 -c "import sys; x, y = map(float, sys.argv[1:]); \
print(264 + int(x / 191 * 1000) + $X, 16 + int(y / 115 * 796) + $Y)" "$1" "$2"; }
fail=0
check_pixel() {
    local what=$1 expected=$2 got
    read -r px py < <(marker "$3" "$4")
    got=$(pixel_at "$work/open.png" "$px" "$py")
    if [[ "$got" == "$expected" ]]; then
        echo "$what at ($px, $py): $got"
    else
        echo "$what at ($px, $py): $got, expected $expected"
        fail=1
    fi
}
check_pixel "listener marker" "95,245,174" 96 58
check_pixel "source marker" "255,212,92" 48 58

# Two seconds of the Open scene, then the last second of the capture.
sleep 2
python3 "$here/tone_level.py" "$work/audio.raw" 1.0 440 330 660 | tee "$work/tones"
level() { awk -v f="$1" '$1 == f { print $2 }' "$work/tones"; }
if ! awk -v a="$(level 440)" -v b="$(level 330)" -v c="$(level 660)" \
        'BEGIN { exit !(a > 0.5 && a > 10 * b && a > 10 * c) }'; then
    echo "the capture does not hold the 440 Hz tone alone"
    fail=1
fi

"$close_window" "$wid"
start=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
    if (( ($(date +%s%N) - start) > 1000000000 )); then
        echo "the program was still running a second after the close"
        exit 1
    fi
    sleep 0.02
done
rc=0
wait "$pid" || rc=$?
pid=""
echo "ended after $(( ($(date +%s%N) - start) / 1000000 )) ms with exit code $rc"
[[ $rc -eq 0 ]] || fail=1
# SDL may talk on standard error (its disk driver announces itself, which a user
# never runs); the program itself says nothing.
if [[ -s "$work/stdout" ]] || grep -q '^ondrel' "$work/stderr"; then
    echo "the program printed something:"
    cat "$work/stdout" "$work/stderr"
    fail=1
fi
exit $fail
