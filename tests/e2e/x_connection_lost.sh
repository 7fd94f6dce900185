#!/usr/bin/env bash
# The display pulled from under the streaming program: its window destroyed by
# another client (xdotool windowclose), then the X server itself killed. The X
# library ends the process through exit(); it must end with an ordinary exit
# code, not abort on the audio thread still running.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools Xvfb xdotool

prog=$1
# The program ends through exit() with its window still open; under
# AddressSanitizer what the window holds then is not a leak to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
pid="" xpid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A server of the script's own, so that it can be killed.
start_server() {
    Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xpid=$!
    local i
    for i in $(seq 100); do
        [[ -s "$work/display" ]] && break
        sleep 0.05
    done
    [[ -s "$work/display" ]] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
}

fail=0
# Starts the program and waits until its window is up and the audio streams.
start_program() {
    : >"$work/audio.raw"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        "$prog" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    wid=$(wait_for_window)
    local i
    for i in $(seq 100); do
        [[ -s "$work/audio.raw" ]] && break
        sleep 0.05
    done
    sleep 0.3
}

# The program must end on its own within five seconds, by exit() (0 or 1).
expect_ordinary_exit() {
    local what=$1 rc=0
    if ! wait_until_ended "$pid"; then
        echo "$what: the program was still running after five seconds"
        fail=1
        return
    fi
    wait "$pid" || rc=$?
    pid=""
    echo "$what: exit code $rc"
    if [[ $rc -ne 0 && $rc -ne 1 ]]; then
        echo "$what: expected 0 or 1"
        fail=1
    fi
    if grep -q "terminate called" "$work/stderr"; then
        echo "$what: standard error reports an abort:"
        cat "$work/stderr"
        fail=1
    fi
}

start_server
start_program
xdotool windowclose "$wid"
expect_ordinary_exit "window destroyed by another client"

start_program
kill "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=""
expect_ordinary_exit "X server killed"
exit $fail
