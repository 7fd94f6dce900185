#!/usr/bin/env bash
# Started with no audio device that opens (SDL's disk driver asked to write into
# a folder that does not exist), the program says "No audio device" on the
# canvas rather than "Initializing audio..."; once the folder is there, the
# retry opens the device within about a second, the audio flows and the notice
# goes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool import convert -- "$@"

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/later/audio.raw"
start_program

# The pixels of the audio notice's colour, RGB(255, 180, 120), on the canvas's
# top-left line {276, 28, 676, 52} of screenshot $1, white on black.
notice_mask() {
    local shot=$1
    shift
    convert "$shot" -crop "400x24+$(( X + 276 ))+$(( Y + 28 ))" +repage -fuzz 12% \
        -fill white -opaque "rgb(255,180,120)" -fill black +opaque white "$@"
}
# Their width in pixels; 0 when there are none.
notice_width() {
    if (( $(notice_mask "$1" -format "%[fx:round(mean * w * h)]" info:) == 0 )); then
        echo 0
    else
        notice_mask "$1" -format "%@" info: | sed 's/x.*//'
    fi
}

fail=0
sleep 1.5
import -window root "$work/without.png"
width=$(notice_width "$work/without.png")
echo "notice without a device: $width px wide"
# "No audio device" is about 83 px in the medium font, "Initializing audio..." 120.
if (( width < 70 || width > 95 )); then
    echo "the canvas does not say \"No audio device\""
    fail=1
fi
[[ ! -e "$work/later/audio.raw" ]] || { echo "audio was written without a device"; fail=1; }

mkdir "$work/later"
for i in $(seq 60); do [[ -s "$work/later/audio.raw" ]] && break; sleep 0.05; done
[[ -s "$work/later/audio.raw" ]] || { echo "the device did not come back within 3 s"; fail=1; }
sleep 0.5
import -window root "$work/with.png"
width=$(notice_width "$work/with.png")
echo "notice once the device is back: $width px wide"
(( width == 0 )) || { echo "a notice stays once the device is back"; fail=1; }

close_and_expect_clean_exit "$close_window" "$wid"
exit $fail
