#!/usr/bin/env bash
# A normal run prints nothing: the real program under Xvfb with SDL's default
# audio drivers (on a machine without a sound card they all fail) and no
# XDG_RUNTIME_DIR; the pointer hovers over the panel's controls, which plays the
# event sound, then the window is closed. Standard output and standard error
# stay empty and the exit code is 0. Nor does a run whose device fails at every
# write and is tried again every second (SDL's disk driver on /dev/full).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool -- "$@"

# Under the asan preset the leak checker's end-of-run statistics are not the
# program's own output either.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
fail=0
# One run: $1 says what it is, $2 how long it plays before the pointer moves,
# the rest are environment assignments.
quiet_run() {
    local what=$1 settle=$2 rc=0 stream before=$fail
    shift 2
    env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY "$@" \
        "$prog" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    wid=$(wait_for_window)
    sleep "$settle"
    # Over the scene buttons and the Mute box, a while on each, as a person's
    # pointer would rest.
    for control in Clear Open Room Corridor Mute; do
        read -r x y < <(panel_point "$control")
        xdotool mousemove --window "$wid" "$x" "$y"
        sleep 0.4
    done

    "$close_window" "$wid"
    rc=0
    if ! wait_until_ended "$pid"; then
        echo "$what: still running five seconds after the close"
        fail=1
        return
    fi
    wait "$pid" || rc=$?
    pid=""
    [[ $rc -eq 0 ]] || { echo "$what: exit code $rc after the close"; fail=1; }
    for stream in stdout stderr; do
        if [[ -s "$work/$stream" ]]; then
            echo "$what: unexpected $stream ($(wc -l <"$work/$stream") lines):"
            head -n 20 "$work/$stream"
            fail=1
        fi
    done
    (( fail != before )) || echo "$what: nothing printed, exit code 0"
}

quiet_run "default drivers" 0.5
quiet_run "device failing at every write" 3.5 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full
exit $fail
