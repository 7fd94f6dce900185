#!/usr/bin/env bash
# On an X screen of 8 bits per pixel (a colour palette) the program cannot draw
# its frames: it exits with 1 and says why in one line on standard error, as it
# does without a display, instead of showing a black window.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools Xvfb
ONDREL_XVFB_SCREEN=1280x1024x8 run_inside_xvfb "$@"
prog=$1

expect_refused_start env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    timeout 20 "$prog"
