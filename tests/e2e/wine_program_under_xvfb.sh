#!/usr/bin/env bash
# The Windows build under Wine and Xvfb. The first frame shows the Demo scene
# (listener and source markers, panel background), a click on "Open" loads that
# scene, and a close by WM_DELETE_WINDOW ends the program with exit code 0
# within a second.
#   with-audio: Wine's ALSA output goes into ALSA's file plugin (an .asoundrc in
#               a temporary HOME) and the capture after the click holds the
#               scene's 440 Hz tone alone.
#   no-audio:   ALSA has no device at all; the canvas keeps the program's
#               "Initializing audio..." notice and the rest works as before.
#   at-200:     as no-audio, with Wine's DPI at 192 (its LogPixels): the client
#               area is 2560 x 1720 and everything is at twice its position.
# Usage: wine_program_under_xvfb.sh path/to/ondrel.exe with-audio|no-audio|at-200
# WINE names the loader. The case makes a prefix of its own inside its X server:
# Wine's desktop process belongs to the prefix and stays on the display it was
# started with.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
begin_under_xvfb xdotool import convert python3 c++ -- "$@"

mode=$2
k=1  # device pixels per logical one
[[ $mode == at-200 ]] && k=2
make_wine_prefix
if (( k != 1 )); then
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * k)) /f >/dev/null 2>&1
fi

# The close request comes from outside as a window manager's would.
build_close_window

mkdir "$work/home"
if [[ $mode == with-audio ]]; then
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
        "$work/audio.raw" >"$work/home/.asoundrc"
else
    # A configuration with no default device: opening the wave device fails.
    printf 'pcm.!default { type hw; card 99 }\n' >"$work/home/.asoundrc"
fi

HOME="$work/home" start_program "$WINE" "$prog"
# The prefix lets Wine draw the frame itself (there is no window manager), so
# the X window is the outer window: the client area lies inside its border and
# caption, and its size is what AdjustWindowRectEx asked for.
border=$(( (WIDTH - 1280 * k) / 2 ))
caption=$(( HEIGHT - 860 * k - 2 * border ))
echo "window $wid at ($X, $Y), ${WIDTH} x ${HEIGHT}: border $border, caption $caption"
if (( border < 0 || border > 16 * k || caption < 0 || caption > 60 * k )); then
    echo "the client area is not $((1280 * k)) x $((860 * k))"
    exit 1
fi
cx=$(( X + border ))
cy=$(( Y + border + caption ))

fail=0
sleep 1
import -window root "$work/demo.png"
expect_pixel "Demo listener marker" "95,245,174" $(marker_point $cx $cy 144 58 $k) "$work/demo.png"
expect_pixel "Demo source marker" "255,212,92" $(marker_point $cx $cy 38 58 $k) "$work/demo.png"
expect_pixel "Demo second source marker" "255,212,92" $(marker_point $cx $cy 128 38 $k) "$work/demo.png"
# Right of every control, left of the scroll bar: panel background only.
expect_pixel "panel background" "16,22,36" $((cx + 238 * k)) $((cy + 335 * k)) "$work/demo.png"

# The canvas notice: "Initializing audio..." at the canvas's top-left corner
# while there is no device, counted as pixels of its orange (anti-aliased text
# has few of the exact colour); nothing of it once audio runs.
notice_pixels() {
    convert "$1" -crop "$((160 * k))x$((20 * k))+$((cx + 276 * k))+$((cy + 28 * k))" -depth 8 txt:- |
        sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk '$1 >= 180 && $1 > $2 + 40 && $2 > $3 + 30 { n++ } END { print n + 0 }'
}

# The "Open" button, where the program's own layout puts it. The pointer
# arrives before the press, as a person's would.
layout_program="$WINE $prog"
read -r ox oy < <(panel_point Open "$k")
xdotool mousemove "$((cx + ox))" "$((cy + oy))"
sleep 0.2
xdotool click 1
sleep 0.5
import -window root "$work/open.png"
expect_pixel "Open listener marker" "95,245,174" $(marker_point $cx $cy 96 58 $k)
expect_pixel "Open source marker" "255,212,92" $(marker_point $cx $cy 48 58 $k)
notice=$(notice_pixels "$work/open.png")
echo "pixels in the notice's colour: $notice"

if [[ $mode == with-audio ]]; then
    (( notice == 0 )) || { echo "the audio notice is still shown"; fail=1; }
    # Six seconds of the Open scene (its waves reach the listener after about
    # three and a half), then the last second of the capture. The
    # file plugin's null device takes sound as fast as it comes, so Wine plays
    # faster than real time here (each tick's field sample at the ears then
    # spans more of the capture): the tone's share is asked to be lower than
    # with a paced device.
    sleep 6
    expect_440_hz_alone "$work/audio.raw" 0.2
else
    (( notice > 20 )) || { echo "the no-device notice is not shown"; fail=1; }
fi

close_and_expect_clean_exit "$close_window" "$wid"
[[ ! -s "$work/stdout" ]] || { echo "the program printed:"; cat "$work/stdout"; fail=1; }
if [[ -n "${ONDREL_SCREENSHOT_DIR:-}" ]]; then
    cp "$work/demo.png" "$ONDREL_SCREENSHOT_DIR/wine-$mode-demo.png"
    cp "$work/open.png" "$ONDREL_SCREENSHOT_DIR/wine-$mode-open.png"
fi
exit $fail
