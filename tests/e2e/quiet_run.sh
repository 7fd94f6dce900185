#!/usr/bin/env bash
# A normal run prints nothing: the real program under Xvfb with SDL's default
# audio drivers (on a machine without a sound card they all fail) and no
# XDG_RUNTIME_DIR; the pointer hovers over the panel's controls, which plays the
# event sound, then the window is closed. Standard output and standard error
# stay empty and the exit code is 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run xdotool
run_inside_xvfb "$@"

prog=$1
close_window=$2
make_work_dir

# Under the asan preset the leak checker's end-of-run statistics are not the
# program's own output either.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY \
    "$prog" >"$work/stdout" 2>"$work/stderr" &
pid=$!
wid=$(wait_for_window)
sleep 0.5
# Over the scene buttons and the Mute box, a while on each, as a person's
# pointer would rest.
for point in "49 615" "124 615" "199 615" "49 647" "58 559"; do
    read -r x y <<<"$point"
    xdotool mousemove --window "$wid" "$x" "$y"
    sleep 0.4
done

"$close_window" "$wid"
rc=0
if ! wait_until_ended "$pid"; then
    echo "still running five seconds after the close"
    exit 1
fi
wait "$pid" || rc=$?
pid=""
fail=0
[[ $rc -eq 0 ]] || { echo "exit code $rc after the close"; fail=1; }
for stream in stdout stderr; do
    if [[ -s "$work/$stream" ]]; then
        echo "unexpected $stream ($(wc -l <"$work/$stream") lines):"
        head -n 20 "$work/$stream"
        fail=1
    fi
done
(( fail )) || echo "nothing printed, exit code 0"
exit $fail
