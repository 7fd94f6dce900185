#!/usr/bin/env bash
# Scene files as large as may be opened (8 MB), of the shapes that cost a
# reader most, named at start: each opens, and SIGTERM the moment the window
# shows (while the file is read on the window's thread) ends the program
# within a second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool python3 -- "$@"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
fail=0

python3 "$here/../../fuzz/make_scene_seeds.py" "$work" $((8 << 20)) keys values

# Starts the program with the file $1 and sets wid as soon as its window shows,
# whatever its title says by then.
start_with() {
    "$prog" "$1" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    wid=$(timeout 15 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1) ||
        { echo "no window"; cat "$work/stderr"; exit 1; }
}

for name in keys values; do
    start_with "$work/$name.ondrel"
    expect_title "$name.ondrel — $kTitle"
    close_and_expect_clean_exit "$close_window" "$wid"
    if [[ -n ${ONDREL_SIGNALS_HELD_BACK:-} ]]; then
        echo "SIGTERM during the read not timed: signals are held back in this build"
        continue
    fi
    start_with "$work/$name.ondrel"
    echo "SIGTERM as the window shows, with $(stat -c %s "$work/$name.ondrel") bytes to read"
    close_and_expect_clean_exit kill "$pid"
done
exit $fail
