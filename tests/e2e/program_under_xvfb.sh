#!/usr/bin/env bash
# The real program under Xvfb with SDL's disk audio driver: its window appears,
# a click on "Open" loads that scene (the listener and source markers are
# checked on a screenshot), the captured audio carries the scene's 440 Hz tone,
# and closing the window ends the process with exit code 0 within a second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool import convert python3 -- "$@"

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_program
echo "window $wid at ($X, $Y), ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq 1280 && $HEIGHT -eq 860 ]] || { echo "client area is not 1280 x 860"; exit 1; }

click_open_scene
import -window root "$work/open.png"

fail=0
expect_pixel "listener marker" "95,245,174" $(marker_point "$X" "$Y" 96 58)
expect_pixel "source marker" "255,212,92" $(marker_point "$X" "$Y" 48 58)

# Six seconds of the Open scene (its waves reach the listener after about
# three and a half), then the last second of the capture.
sleep 6
expect_440_hz_alone "$work/audio.raw"

close_and_expect_clean_exit "$close_window" "$wid"
# SDL may talk on standard error (its disk driver announces itself, which a user
# never runs); the program itself says nothing.
if [[ -s "$work/stdout" ]] || grep -q '^ondrel' "$work/stderr"; then
    echo "the program printed something:"
    cat "$work/stdout" "$work/stderr"
    fail=1
fi
exit $fail
