#!/usr/bin/env bash
# Closing the window while the program is busy: a drag in flight on the canvas
# (button held, pointer moving), W held (the listener moving on every tick) and
# the audio queue full. Twenty times in a row, the close (its unsaved-changes
# question answered Discard) must end the process with exit code 0 within a
# second of the answer. Prints the answer-to-exit times.
# A program ending in .exe runs under Wine (WINE names the loader) in a prefix
# of its own, its sound captured through ALSA's file plugin; close_window may
# then be given as "", and is built here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool -- "$@"
rounds=${3:-20}
seed_random

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export GSETTINGS_BACKEND=memory  # the dialogs keep their settings in memory: no session bus
launch=("$prog")
if [[ $prog == *.exe ]]; then
    make_wine_prefix
    mkdir "$work/home"
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
        "$work/audio.raw" >"$work/home/.asoundrc"
    export HOME="$work/home"
    launch=("$WINE" "$prog")
fi
[[ -n $close_window ]] || build_close_window
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail=0
times=()
for round in $(seq "$rounds"); do
    : >"$work/audio.raw"
    "${launch[@]}" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    if ! wid=$(wait_for_window); then
        kill -0 "$pid" 2>/dev/null && echo "round $round: the program is running" ||
            echo "round $round: the program has ended"
        cat "$work/stderr"
        exit 1
    fi
    eval "$(xdotool getwindowgeometry --shell "$wid")"

    # The stream is primed (all four blocks queued) once the device plays.
    for i in $(seq 100); do
        [[ -s "$work/audio.raw" ]] && break
        sleep 0.05
    done
    [[ -s "$work/audio.raw" ]] || { echo "round $round: no audio was played"; fail=1; }

    # A wall-rectangle drag across the canvas {264, 16, 1264, 620}, left pressed.
    x=$(( X + 300 + RANDOM % 400 )) y=$(( Y + 100 + RANDOM % 300 ))
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove "$(( x + 40 * step ))" "$(( y + 25 * step ))"
        sleep 0.03
    done
    xdotool keydown w
    sleep 0.3
    xdotool mousemove "$(( x + 300 ))" "$(( y + 200 ))"

    # The walk has changed the scene, so the close asks about it first; the
    # second counts from the answer.
    "$close_window" "$wid"
    discard_unsaved_changes "$prog" || exit 1
    start=$(now_ms)
    while kill -0 "$pid" 2>/dev/null && (( $(now_ms) - start <= 1000 )); do
        sleep 0.005
    done
    elapsed=$(( $(now_ms) - start ))
    if kill -0 "$pid" 2>/dev/null; then
        echo "round $round: still running a second after the close"
        exit 1
    fi
    rc=0
    wait "$pid" || rc=$?
    pid=""
    xdotool keyup w mouseup 1
    times+=("$elapsed")
    if [[ $rc -ne 0 ]]; then
        echo "round $round: exit code $rc"
        cat "$work/stderr"
        fail=1
    fi
    if grep -q "terminate called" "$work/stderr"; then
        echo "round $round: standard error reports an abort"
        fail=1
    fi
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(( (${#times[@]} + 1) / 2 ))p" <<<"$sorted")
echo "close to exit over ${#times[@]} rounds: median $median ms, max $(tail -n1 <<<"$sorted") ms"
echo "all: ${times[*]}"
exit $fail
