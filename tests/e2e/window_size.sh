#!/usr/bin/env bash
# The window on the screen ONDREL_XVFB_SCREEN (no window manager): it opens
# wholly on the screen, at its usual 1280 x 860 where that fits and as large as
# the screen where it does not, and a resize below its minimum (800 x 778, or
# the screen where smaller) brings it back to the minimum.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool -- "$@"

read -r screenW screenH < <(xdotool getdisplaygeometry)
min() { (( $1 < $2 )) && echo "$1" || echo "$2"; }
expectW=$(min 1280 "$screenW") expectH=$(min 860 "$screenH")
minW=$(min 800 "$screenW") minH=$(min 778 "$screenH")

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy start_program
sleep 0.5
fail=0
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "screen ${screenW} x ${screenH}: window at ($X, $Y), ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq $expectW && $HEIGHT -eq $expectH ]] || { echo "expected ${expectW} x ${expectH}"; fail=1; }
if (( X < 0 || Y < 0 || X + WIDTH > screenW || Y + HEIGHT > screenH )); then
    echo "the window is not wholly on the screen"
    fail=1
fi

xdotool windowsize "$wid" 300 200
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "sized to 300 x 200: ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq $minW && $HEIGHT -eq $minH ]] || { echo "expected the minimum, ${minW} x ${minH}"; fail=1; }

"$close_window" "$wid"
wait_until_ended "$pid" || { echo "still running after the close"; exit 1; }
rc=0
wait "$pid" || rc=$?
pid=""
[[ $rc -eq 0 ]] || { echo "exit code $rc after the close"; fail=1; }
exit $fail
