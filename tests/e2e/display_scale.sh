#!/usr/bin/env bash
# The window on a desktop set to 200 % (the X resource Xft.dpi at 192): it opens
# at twice its logical size, 2560 x 1720, with the layout at twice its pixel
# positions, and its minimum size is twice the logical one. A screenshot lands
# in ONDREL_SCREENSHOT_DIR when that is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool xrdb import convert -- "$@"

echo "Xft.dpi: 192" | xrdb -nocpp -merge
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy start_program
sleep 1
fail=0
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window at ($X, $Y), ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq 2560 && $HEIGHT -eq 1720 ]] || { echo "expected 2560 x 1720"; fail=1; }

import -window root "$work/shot.png"
[[ -n "${ONDREL_SCREENSHOT_DIR:-}" ]] && cp "$work/shot.png" "$ONDREL_SCREENSHOT_DIR/display_scale_200.png"
# The panel's divider, a one-pixel line at logical x 247, is device columns 494
# and 495; the status bar's top line at logical y 824 is device rows 1648, 1649.
shot=$work/shot.png
expect_pixel "divider" "52,68,96" $((X + 494)) $((Y + 400)) "$shot"
expect_pixel "divider" "52,68,96" $((X + 495)) $((Y + 400)) "$shot"
expect_pixel "panel" "16,22,36" $((X + 493)) $((Y + 400)) "$shot"
expect_pixel "window background" "12,16,28" $((X + 496)) $((Y + 400)) "$shot"
expect_pixel "status bar's top line" "48,62,88" $((X + 100)) $((Y + 1648)) "$shot"
expect_pixel "status bar's top line" "48,62,88" $((X + 100)) $((Y + 1649)) "$shot"
expect_pixel "status bar" "10,14,24" $((X + 100)) $((Y + 1650)) "$shot"

xdotool windowsize "$wid" 300 200
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "sized to 300 x 200: ${WIDTH} x ${HEIGHT}"
[[ $WIDTH -eq 1600 && $HEIGHT -eq 1556 ]] || { echo "expected the minimum, 1600 x 1556"; fail=1; }

close_and_expect_clean_exit "$close_window" "$wid"
exit $fail
