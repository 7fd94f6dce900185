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
# Usage: wine_program_under_xvfb.sh path/to/ondrel.exe with-audio|no-audio
# WINE names the loader. The case makes a prefix of its own inside its X server:
# Wine's desktop process belongs to the prefix and stays on the display it was
# started with.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run xdotool import convert python3 c++
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
run_inside_xvfb "$@"

exe=$1
mode=$2
work=$(mktemp -d)
pid=""
export WINEPREFIX="$work/prefix"
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    bash "$here/../../cmake/wine_prefix.sh" remove
    rm -rf "$work"
}
trap cleanup EXIT
bash "$here/../../cmake/wine_prefix.sh" make

# The close request comes from outside as a window manager's would.
c++ -O1 -o "$work/close_window" "$here/close_window.cpp" -lX11

mkdir "$work/home"
if [[ $mode == with-audio ]]; then
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
        "$work/audio.raw" >"$work/home/.asoundrc"
else
    # A configuration with no default device: opening the wave device fails.
    printf 'pcm.!default { type hw; card 99 }\n' >"$work/home/.asoundrc"
fi

HOME="$work/home" WINEDEBUG=-all "$WINE" "$exe" >"$work/stdout" 2>"$work/stderr" &
pid=$!

wid=$(wait_for_window) || { cat "$work/stderr"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The prefix lets Wine draw the frame itself (there is no window manager), so
# the X window is the outer window: the client area lies inside its border and
# caption, and its size is what AdjustWindowRectEx asked for.
border=$(( (WIDTH - 1280) / 2 ))
caption=$(( HEIGHT - 860 - 2 * border ))
echo "window $wid at ($X, $Y), ${WIDTH} x ${HEIGHT}: border $border, caption $caption"
if (( border < 0 || border > 16 || caption < 0 || caption > 60 )); then
    echo "the client area is not 1280 x 860"
    exit 1
fi
cx=$(( X + border ))
cy=$(( Y + border + caption ))

# Marker centres on the canvas {264, 16, 1264, 812}: left + trunc(x / 191 * W),
# top + trunc(y / 115 * H).
marker() { python3 -c "import sys; x, y = map(float, sys.argv[1:]); \
print(264 + int(x / 191 * 1000) + $cx, 16 + int(y / 115 * 796) + $cy)" "$1" "$2"; }
fail=0
expect_pixel() {
    local shot=$1 what=$2 expected=$3 px=$4 py=$5 got
    got=$(pixel_at "$shot" "$px" "$py")
    if [[ "$got" == "$expected" ]]; then
        echo "$what at ($px, $py): $got"
    else
        echo "$what at ($px, $py): $got, expected $expected"
        fail=1
    fi
}
expect_marker() {
    local px py
    read -r px py < <(marker "$4" "$5")
    expect_pixel "$1" "$2" "$3" "$px" "$py"
}

sleep 1
import -window root "$work/demo.png"
expect_marker "$work/demo.png" "Demo listener marker" "95,245,174" 144 58
expect_marker "$work/demo.png" "Demo source marker" "255,212,92" 38 58
expect_marker "$work/demo.png" "Demo second source marker" "255,212,92" 128 38
expect_pixel "$work/demo.png" "panel background" "16,22,36" $((cx + 130)) $((cy + 700))

# The canvas notice: "Initializing audio..." at the canvas's top-left corner
# while there is no device, counted as pixels of its orange (anti-aliased text
# has few of the exact colour); nothing of it once audio runs.
notice_pixels() {
    convert "$1" -crop "160x20+$((cx + 276))+$((cy + 28))" -depth 8 txt:- |
        sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk '$1 >= 180 && $1 > $2 + 40 && $2 > $3 + 30 { n++ } END { print n + 0 }'
}

# The "Open" button: 56 x 26 at (14, 556). The pointer arrives before the press,
# as a person's would.
xdotool mousemove "$((cx + 42))" "$((cy + 569))"
sleep 0.2
xdotool click 1
sleep 0.5
import -window root "$work/open.png"
expect_marker "$work/open.png" "Open listener marker" "95,245,174" 96 58
expect_marker "$work/open.png" "Open source marker" "255,212,92" 48 58
notice=$(notice_pixels "$work/open.png")
echo "pixels in the notice's colour: $notice"

if [[ $mode == with-audio ]]; then
    (( notice == 0 )) || { echo "the audio notice is still shown"; fail=1; }
    # Two seconds of the Open scene, then the last second of the capture.
    sleep 2
    python3 "$here/tone_level.py" "$work/audio.raw" 1.0 440 330 660 | tee "$work/tones"
    level() { awk -v f="$1" '$1 == f { print $2 }' "$work/tones"; }
    if ! awk -v a="$(level 440)" -v b="$(level 330)" -v c="$(level 660)" \
            'BEGIN { exit !(a > 0.5 && a > 10 * b && a > 10 * c) }'; then
        echo "the capture does not hold the 440 Hz tone alone"
        fail=1
    fi
else
    (( notice > 20 )) || { echo "the no-device notice is not shown"; fail=1; }
fi

"$work/close_window" "$wid"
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
[[ ! -s "$work/stdout" ]] || { echo "the program printed:"; cat "$work/stdout"; fail=1; }
if [[ -n "${ONDREL_SCREENSHOT_DIR:-}" ]]; then
    cp "$work/demo.png" "$ONDREL_SCREENSHOT_DIR/wine-$mode-demo.png"
    cp "$work/open.png" "$ONDREL_SCREENSHOT_DIR/wine-$mode-open.png"
fi
exit $fail
