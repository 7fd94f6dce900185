#!/usr/bin/env bash
# CPU use of the real program running its start-up Demo scene under Xvfb:
# user plus system time over wall time, for both threads together, over a
# measured window of SECONDS (default 10) after the window has appeared.
# Usage: measure_cpu.sh path/to/ondrel path/to/close_window [SECONDS]
# A path ending in .exe runs under Wine (WINE names the loader) in a prefix of
# its own; the Wine server's time is counted beside the program's. Its sound
# goes where HOME's .asoundrc sends it (set HOME to choose).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools xvfb-run xdotool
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
sleep 1  # past start-up: fonts, first frames, audio device
# The Wine server this prefix started: the newest one.
[[ $prog == *.exe ]] && server=$(pgrep -n -x 'wineserver(64)?' || true)

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(date +%s%N)
c0=$(cpu_ticks "$pid")
[[ -n $server ]] && s0=$(cpu_ticks "$server")
sleep "$seconds"
c1=$(cpu_ticks "$pid")
[[ -n $server ]] && s1=$(cpu_ticks "$server")
t1=$(date +%s%N)
report() {
    awk -v c="$2" -v hz="$hz" -v ns="$((t1 - t0))" -v what="$1" \
        'BEGIN { cpu = c / hz; wall = ns / 1e9;
                 printf "%scpu %.2f s over %.2f s wall: %.1f %% of one core\n", what, cpu, wall, 100 * cpu / wall }'
}
report "" "$((c1 - c0))"
[[ -n $server ]] && report "Wine server (pid $server): " "$((s1 - s0))"
# Per thread since start: the UI thread is the one whose id is the process's;
# the program's other thread is the audio thread, the rest belong to SDL.
for task in /proc/$pid/task/*; do
    tid=${task##*/}
    if [[ $tid == "$pid" ]]; then name="UI thread"; else name="$(cat "$task/comm") ($tid)"; fi
    awk -v hz="$hz" -v name="$name" '{ printf "  %-22s %6.2f s cpu since start\n", name, ($14 + $15) / hz }' \
        "$task/stat"
done
"$close_window" "$wid"
wait "$pid" 2>/dev/null || true
