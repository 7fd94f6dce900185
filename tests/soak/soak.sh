#!/usr/bin/env bash
# Soak run of the real program under Xvfb with SDL's disk audio driver: a steady
# stream of random clicks, drags, context menus (an entry chosen, or dismissed),
# keys, tool and scene changes for SECONDS (600 by default), then a close (the
# unsaved-changes questions answered Discard).
# Fails on a crash, on resident memory growing more than 8 MB after the first
# minute (half the run when it is shorter than two), on an audio underrun after
# priming, or on an unclean close.
#
# Usage: bash tests/soak/soak.sh [SECONDS [PRESET]]   (PRESET: release by default)
#
# Underruns are read from outside: the device's own count through gdb when it is
# installed (the process is paused for a moment), and gaps of exact silence cut
# into the sound in the capture (gaps.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/e2e/common.sh"
require_tools xvfb-run xdotool python3
run_inside_xvfb "$@"

duration=${1:-600}
preset=${2:-release}
prog=$root/build/$preset/app/ondrel
close_window=$root/build/$preset/tests/e2e/close_window
[[ -x "$prog" && -x "$close_window" ]] || { echo "build the $preset preset first"; exit 1; }
baseline_at=60
(( duration >= 2 * baseline_at )) || baseline_at=$(( duration / 2 ))
limit_kb=8192

make_work_dir

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export GSETTINGS_BACKEND=memory  # the dialogs keep their settings in memory: no session bus
export LSAN_OPTIONS="suppressions=$root/tests/e2e/lsan.supp"  # for the asan preset
# Under the asan preset, freed blocks would sit in the sanitizer's quarantine
# (256 MB by default) and the resident memory would measure that quarantine
# filling up rather than the program; with it off, freed memory is reused.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
start_program
for i in $(seq 100); do
    [[ -s "$work/audio.raw" ]] && break
    sleep 0.05
done
start=$SECONDS

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
underruns() {
    command -v gdb >/dev/null || { echo "?"; return; }
    gdb -q -batch -nx -p "$pid" -iex 'set debuginfod enabled off' \
        -ex 'print waveOutHandle->queue.underruns._M_i' 2>/dev/null |
        sed -n 's/^\$1 = \([0-9]*\)$/\1/p'
}
primed=$(underruns)

# Input, in client coordinates of the 1280 x 860 window.
rnd() { echo $(( $1 + RANDOM % ($2 - $1 + 1) )); }
to() { xdotool mousemove "$(( X + $1 ))" "$(( Y + $2 ))"; }
canvas_point() { echo "$(rnd 266 1262) $(rnd 18 810)"; }
click_canvas() {
    read -r x y < <(canvas_point)
    to "$x" "$y"
    xdotool click 1
}
drag_canvas() {
    read -r x y < <(canvas_point)
    to "$x" "$y"
    xdotool mousedown 1
    local steps step
    steps=$(rnd 2 8)
    for step in $(seq "$steps"); do
        read -r x y < <(canvas_point)
        to "$x" "$y"
        sleep 0.02
    done
    xdotool mouseup 1
}
context_menu() {
    read -r x y < <(canvas_point)
    to "$x" "$y"
    xdotool click 3
    sleep 0.15
    case $(rnd 0 3) in
        0) xdotool key Escape ;;
        1) # an entry by keyboard
           local k
           for k in $(seq "$(rnd 1 6)"); do xdotool key Down; done
           xdotool key Return ;;
        2) # an entry by mouse (the menu opens at the pointer, 24 px rows), or a
           # separator, which leaves the menu open until Escape
           to "$(( x + 30 ))" "$(( y + 12 + 24 * $(rnd 0 5) ))"
           xdotool click 1
           sleep 0.05
           xdotool key Escape ;;
        3) # a click elsewhere dismisses it
           read -r x y < <(canvas_point)
           to "$x" "$y"
           xdotool click 1 ;;
    esac
}
listener_keys() {
    local k
    k=$(printf '%s\n' w a s d | shuf -n1)
    if (( RANDOM % 2 )); then
        xdotool key "$k"
    else
        xdotool keydown "$k"
        sleep "0.$(rnd 1 6)"
        xdotool keyup "$k"
    fi
}
other_key() {
    xdotool key "$(printf '%s\n' Tab space Up Down Left Right Home End Return Escape \
        Delete BackSpace e q x 1 5 F4 Page_Up Page_Down | shuf -n1)"
}
scene_button() {
    case $(rnd 0 4) in
        0) to 154 532 ;;  # Clear
        1) to 42 569 ;;   # Open
        2) to 102 569 ;;  # Room
        3) to 166 569 ;;  # Corridor
        4) to 42 599 ;;   # Demo
    esac
    xdotool click 1
}
# Opens a drop-down list and clicks one of its 20 px rows (the tools or the
# materials); a list that did not open leaves the click to whatever is there.
pick_from_list() {
    if (( RANDOM % 3 )); then
        to 124 104
        xdotool click 1
        sleep 0.1
        to 124 "$(( 127 + 20 * $(rnd 0 4) ))"
    else
        to 124 164
        xdotool click 1
        sleep 0.1
        to 124 "$(( 187 + 20 * $(rnd 0 2) ))"
    fi
    xdotool click 1
}

actions=0
samples=()
baseline="" baseline_t="" at_baseline="" peak_after=0 crashed=0
next_sample=0
while (( SECONDS - start < duration )); do
    if ! kill -0 "$pid" 2>/dev/null; then
        crashed=1
        break
    fi
    t=$(( SECONDS - start ))
    if (( t >= next_sample )) || [[ -z "$baseline" && $t -ge $baseline_at ]]; then
        kb=$(rss_kb)
        samples+=("$t:$kb")
        if [[ -z "$baseline" ]] && (( t >= baseline_at )); then
            baseline=$kb baseline_t=$t
            at_baseline=$(underruns)
        fi
        if [[ -n "$baseline" ]] && (( kb > peak_after )); then peak_after=$kb; fi
        next_sample=$(( t + 10 ))
    fi
    r=$(( RANDOM % 100 ))
    if   (( r < 22 )); then click_canvas
    elif (( r < 40 )); then drag_canvas
    elif (( r < 55 )); then context_menu
    elif (( r < 72 )); then listener_keys
    elif (( r < 82 )); then other_key
    elif (( r < 92 )); then scene_button
    else pick_from_list
    fi
    # A scene button after edits asks about them first: Discard lets it load.
    if [[ $r -ge 82 && $r -lt 92 ]] && xdotool search --onlyvisible --name '^Ondrel$' >/dev/null 2>&1; then
        discard_unsaved_changes
    fi
    actions=$(( actions + 1 ))
    sleep "0.$(rnd 15 35)"
done

fail=0
if (( crashed )) || ! kill -0 "$pid" 2>/dev/null; then
    rc=0
    wait "$pid" || rc=$?
    pid=""
    echo "the program died after $(( SECONDS - start )) s with exit code $rc"
    tail -n 20 "$work/stderr"
    exit 1
fi
end_kb=$(rss_kb)
samples+=("$(( SECONDS - start )):$end_kb")
(( end_kb > peak_after )) && peak_after=$end_kb
final=$(underruns)

"$close_window" "$wid"
# The edits are unsaved, so the close asks first.
discard_unsaved_changes || true
rc=0
if ! wait_until_ended "$pid"; then
    echo "still running five seconds after the close"
    fail=1
else
    wait "$pid" || rc=$?
    pid=""
    [[ $rc -eq 0 ]] || { echo "exit code $rc after the close"; fail=1; }
fi
xdotool keyup w a s d mouseup 1 2>/dev/null || true

echo "ran $(( SECONDS - start )) s, $actions input actions"
echo "VmRSS kB (s:kB): ${samples[*]}"
growth=$(( peak_after - baseline ))
echo "VmRSS at $baseline_t s: $baseline kB, at the end: $end_kb kB," \
    "largest growth after that: $growth kB (limit $limit_kb)"
(( growth <= limit_kb )) || { echo "resident memory grew too much"; fail=1; }

echo "device underrun count: at priming $primed, at $baseline_t s $at_baseline," \
    "at the end $final"
if [[ "$primed" =~ ^[0-9]+$ && "$final" =~ ^[0-9]+$ ]]; then
    (( final == primed )) || { echo "the device ran short after priming"; fail=1; }
fi
python3 "$here/gaps.py" "$work/audio.raw" | tee "$work/gaps"
grep -q ", 0 underrun gaps" "$work/gaps" || fail=1
if [[ -s "$work/stdout" ]] || grep -q '^ondrel\|terminate called' "$work/stderr"; then
    echo "the program printed something:"
    cat "$work/stdout" "$work/stderr"
    fail=1
fi
exit $fail
