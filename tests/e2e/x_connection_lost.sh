#!/usr/bin/env bash
# The display pulled from under the program, whatever its sound device is
# doing: its window destroyed by another client (xdotool windowclose), or the X
# server itself killed, while the device streams, while its open is blocked (a
# FIFO nobody reads), stalled (the reader stops reading but keeps the FIFO
# open) or slow (the reader takes less than real time). The X library ends the
# process through exit(); it must end within a second with an ordinary exit
# code, not abort on the audio thread still running nor block on the device's
# stream. Prints the times.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools Xvfb xdotool python3

prog=$1
# The program ends through exit() with its window still open; under
# AddressSanitizer what the window holds then is not a leak to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
pid="" xpid="" reader=""
stop_reader() {
    [[ -n "$reader" ]] && kill "$reader" 2>/dev/null || true
    reader=""
}
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
    stop_reader
    rm -rf "$work"
}
trap cleanup EXIT
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A server of the script's own for each case, so that it can be killed.
start_server() {
    rm -f "$work/display"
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

# The sound device's state ($1) through what SDL's disk driver writes into.
prepare_device() {
    rm -f "$work/audio"
    case $1 in
        streaming) : >"$work/audio" ;;
        open-blocked) mkfifo "$work/audio" ;;
        stalled)
            mkfifo "$work/audio"
            python3 -c 'import sys, time; f = open(sys.argv[1], "rb"); f.read(200000)
time.sleep(60)' "$work/audio" &
            reader=$! ;;
        slow)  # 48 kB a second, a quarter of what the stream needs
            mkfifo "$work/audio"
            python3 -c 'import sys, time; f = open(sys.argv[1], "rb")
while f.read(4800): time.sleep(0.1)' "$work/audio" &
            reader=$! ;;
    esac
}

# Starts the program and waits until its window is up and, where the device
# takes audio at all, for three seconds of it running.
start_program() {
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio" \
        "$prog" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    wid=$(wait_for_window)
    sleep 3
}

fail=0
# Pulls the display ($2: "server killed" or "window destroyed") and expects
# the program to end within a second with exit code 0 or 1.
pull_display_and_check() {
    local state=$1 how=$2 start ended rc=0
    start=$(now_ms)
    if [[ $how == "window destroyed" ]]; then
        xdotool windowclose "$wid"
    else
        kill "$xpid"
    fi
    while kill -0 "$pid" 2>/dev/null && (( $(now_ms) - start <= 1000 )); do sleep 0.005; done
    ended=$(( $(now_ms) - start ))
    if kill -0 "$pid" 2>/dev/null; then
        echo "$state, $how: still running a second after"
        fail=1
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
        return
    fi
    wait "$pid" || rc=$?
    pid=""
    echo "$state, $how: ended after $ended ms with exit code $rc"
    if [[ $rc -ne 0 && $rc -ne 1 ]]; then
        echo "$state, $how: expected exit code 0 or 1"
        fail=1
    fi
    if grep -q "terminate called" "$work/stderr"; then
        echo "$state, $how: standard error reports an abort:"
        cat "$work/stderr"
        fail=1
    fi
}

for state in streaming open-blocked stalled slow; do
    for how in "window destroyed" "server killed"; do
        start_server
        prepare_device "$state"
        start_program
        pull_display_and_check "$state" "$how"
        stop_reader
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
        xpid=""
    done
done
exit $fail
