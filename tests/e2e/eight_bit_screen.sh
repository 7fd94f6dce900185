#!/usr/bin/env bash
# On an X screen of 8 bits per pixel (a colour palette) the program cannot draw
# its frames: it exits with 1 and says why in one line on standard error, as it
# does without a display, instead of showing a black window.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run
prog=$1

expect_refused_start xvfb-run -a -s "-screen 0 1280x1024x8" \
    env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 "$prog"
