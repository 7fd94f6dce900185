#!/usr/bin/env bash
# Without a display the program cannot open its window: it exits with 1 and
# says why in one line on standard error, with SDL choosing its video driver as
# on a user's machine and no runtime folder (where a Wayland compositor would be
# looked for).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
prog=$1

expect_refused_start env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy timeout 20 "$prog"
