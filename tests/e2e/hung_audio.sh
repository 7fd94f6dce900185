#!/usr/bin/env bash
# Ending the program never hangs on its audio device. With SDL's disk driver
# writing into a FIFO that nobody reads (the device's open blocks) and into one
# whose reader stops reading (the device stalls mid-run), a close hides the
# window at once and ends the process with exit code 0 within a second; so do
# SIGTERM on the blocked open, and SIGTERM, SIGINT and SIGHUP on a program that
# streams normally. Prints the times.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool python3 -- "$@"
reader=""
trap 'end_of_script; [[ -n "$reader" ]] && kill "$reader" 2>/dev/null || true' EXIT

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail=0

# Ends the case: $1 says how the program is asked to end ("close" or a signal
# name). Expects the window unmapped and the process ended with code 0 within
# a second.
end_and_check() {
    local what=$1 how=$2 start hidden="" rc=0
    start=$(now_ms)
    if [[ $how == close ]]; then "$close_window" "$wid"; else kill -s "$how" "$pid"; fi
    while kill -0 "$pid" 2>/dev/null && (( $(now_ms) - start <= 1000 )); do
        if [[ -z $hidden ]] && ! xdotool search --onlyvisible --name "^Ondrel" >/dev/null 2>&1; then
            hidden=$(( $(now_ms) - start ))
        fi
        sleep 0.005
    done
    local ended=$(( $(now_ms) - start ))
    if kill -0 "$pid" 2>/dev/null; then
        echo "$what, $how: still running a second after"
        cat "$work/stderr"
        exit 1
    fi
    wait "$pid" || rc=$?
    pid=""
    echo "$what, $how: window hidden after ${hidden:-$ended} ms, process ended after $ended ms" \
         "with exit code $rc"
    if [[ $rc -ne 0 ]]; then
        cat "$work/stderr"
        fail=1
    fi
}

# A job started in the background of a script has SIGINT ignored, which the
# program respects; it is started as from a terminal, with SIGINT in place.
start_from_terminal() {
    start_program python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL);
os.execv(sys.argv[1], sys.argv[1:])' "$prog"
}

# A FIFO with no reader: the disk driver's open never returns.
for how in close TERM; do
    rm -f "$work/fifo" && mkfifo "$work/fifo"
    SDL_DISKAUDIOFILE="$work/fifo" start_from_terminal
    sleep 1
    end_and_check "device open blocked" "$how"
done

# A FIFO whose reader takes a little over half a second of audio, then stops
# reading (it keeps the FIFO open): the device blocks in its write mid-run.
rm -f "$work/fifo" && mkfifo "$work/fifo"
python3 -c 'import sys, time; f = open(sys.argv[1], "rb"); f.read(120000); time.sleep(60)' \
    "$work/fifo" &
reader=$!
SDL_DISKAUDIOFILE="$work/fifo" start_from_terminal
sleep 2
end_and_check "device stalled mid-run" close
kill "$reader" 2>/dev/null || true
reader=""

# The three signals while the stream runs normally.
for how in TERM INT HUP; do
    : >"$work/audio.raw"
    SDL_DISKAUDIOFILE="$work/audio.raw" start_from_terminal
    for i in $(seq 100); do [[ -s "$work/audio.raw" ]] && break; sleep 0.05; done
    [[ -s "$work/audio.raw" ]] || { echo "$how: no audio was played"; fail=1; }
    sleep 0.3
    end_and_check "streaming" "$how"
done
exit $fail
