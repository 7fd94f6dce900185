#!/usr/bin/env bash
# CPU use of the real program running its start-up Demo scene under Xvfb:
# user plus system time over wall time, for both threads together, over a
# measured window of SECONDS (default 10) after the window has appeared.
# Usage: measure_cpu.sh path/to/ondrel path/to/close_window [SECONDS]
# Optional environment:
#   ONDREL_WINDOW_SIZE=WxH   client size to set before measuring (the virtual
#                            screen is made large enough)
#   ONDREL_POINTER_RATE=N    move the pointer over the canvas about N times a
#                            second while measuring
# A path ending in .exe runs under Wine (WINE names the loader) in a prefix of
# its own; the Wine server's time is counted beside the program's. Its sound
# goes where HOME's .asoundrc sends it (set HOME to choose).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run xdotool
size=${ONDREL_WINDOW_SIZE:-}
if [[ -n $size && -z ${ONDREL_XVFB_SCREEN:-} ]]; then
    export ONDREL_XVFB_SCREEN="$(( ${size%x*} + 120 ))x$(( ${size#*x} + 120 ))x24"
fi
run_inside_xvfb "$@"

prog=$1
close_window=$2
seconds=${3:-10}
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
server=""
if [[ $prog == *.exe ]]; then
    export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all
    trap 'kill "$pid" 2>/dev/null || true; bash "$here/../../cmake/wine_prefix.sh" remove' EXIT
    bash "$here/../../cmake/wine_prefix.sh" make >/dev/null
    "$WINE" "$prog" &
    pid=$!
else
    "$prog" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
fi
wid=$(wait_for_window)
if [[ -n $size ]]; then
    xdotool windowmove "$wid" 0 0 windowsize "$wid" "${size%x*}" "${size#*x}"
    sleep 0.5
    echo "window $(xdotool getwindowgeometry "$wid" | tr -s ' \n' ' ')"
fi
sleep 1  # past start-up: fonts, first frames, audio device
# The Wine server of this prefix: the one started with its WINEPREFIX.
if [[ $prog == *.exe ]]; then
    for candidate in $(pgrep -x 'wineserver(64)?' || true); do
        if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            server=$candidate
        fi
    done
fi

# Sweeps across the canvas (which starts at x 264, y 16) in 3-pixel steps, a
# few events per grid cell, one event every 1/rate s.
move_pointer() {
    local rate=$1 count=$2 w h i x y args=()
    read -r w h < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
    local span=$(( w - 264 - 40 )) rows=$(( h - 16 - 48 - 40 ))
    local pause
    pause=$(awk -v r="$rate" 'BEGIN { printf "%.4f", 1 / r }')
    for (( i = 0; i < count; ++i )); do
        x=$(( 284 + (i * 3) % span ))
        y=$(( 36 + ((i * 3) / span * 7) % rows ))
        args+=(mousemove --window "$wid" "$x" "$y" sleep "$pause")
    done
    xdotool "${args[@]}"
}
mover=
if [[ -n ${ONDREL_POINTER_RATE:-} ]]; then
    # xdotool's own time per command lowers the rate a little; the figure
    # printed below is the rate reached.
    ( start=$(date +%s%N)
      move_pointer "$ONDREL_POINTER_RATE" $(( ONDREL_POINTER_RATE * (seconds + 1) ))
      end=$(date +%s%N)
      awk -v n="$(( ONDREL_POINTER_RATE * (seconds + 1) ))" -v ns="$(( end - start ))" \
          'BEGIN { printf "pointer: %d moves at %.0f a second\n", n, n / (ns / 1e9) }' ) &
    mover=$!
fi

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Per thread: its id, nanoseconds on a core (schedstat's first field) and the
# times it went to sleep of its own accord (its wake-ups).
thread_counts() {
    local task
    for task in /proc/$1/task/*; do
        echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)" \
             "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
    done
}
hz=$(getconf CLK_TCK)
t0=$(date +%s%N)
c0=$(cpu_ticks "$pid")
[[ -n $server ]] && s0=$(cpu_ticks "$server")
threads0=$(thread_counts "$pid")
sleep "$seconds"
c1=$(cpu_ticks "$pid")
[[ -n $server ]] && s1=$(cpu_ticks "$server")
threads1=$(thread_counts "$pid")
t1=$(date +%s%N)
report() {
    awk -v c="$2" -v hz="$hz" -v ns="$((t1 - t0))" -v what="$1" \
        'BEGIN { cpu = c / hz; wall = ns / 1e9;
                 printf "%scpu %.2f s over %.2f s wall: %.1f %% of one core\n", what, cpu, wall, 100 * cpu / wall }'
}
report "" "$((c1 - c0))"
[[ -n $server ]] && report "Wine server (pid $server): " "$((s1 - s0))"
# Per thread over the measured window: the UI thread is the one whose id is
# the process's; the program's other thread is the audio thread, the rest
# belong to SDL (or Wine).
while read -r tid ns1 wakes1; do
    read -r ns0 wakes0 < <(awk -v t="$tid" '$1 == t { print $2, $3 }' <<<"$threads0")
    [[ -z ${ns0:-} ]] && ns0=0 wakes0=0
    if [[ $tid == "$pid" ]]; then name="UI thread"; else name="$(cat "/proc/$pid/task/$tid/comm" 2>/dev/null) ($tid)"; fi
    awk -v n="$name" -v ns="$((ns1 - ns0))" -v w="$((wakes1 - wakes0))" -v wall="$((t1 - t0))" \
        'BEGIN { printf "  %-24s %5.2f %% of one core, %4.0f wake-ups a second\n", n, 100 * ns / wall, w / (wall / 1e9) }'
    ns0=""
done <<<"$threads1"
if [[ -n $mover ]]; then wait "$mover" || true; fi
"$close_window" "$wid"
wait "$pid" 2>/dev/null || true
