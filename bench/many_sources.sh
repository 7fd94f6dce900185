#!/usr/bin/env bash
# The real program under Xvfb with 2048 sound sources, the most a scene holds,
# playing for SECONDS (default 60): the sources are added by clicking with the
# Sound source tool, one more click is refused (its notice is screenshot into
# OUT), and the stream is captured with SDL's disk driver. Underruns are counted
# in the capture after the last source went in: a starved device plays a run of
# exact digital silence, which tests/soak/gaps.py finds. The program's CPU time
# over the run is printed beside it (the machine may be shared).
# Usage: many_sources.sh path/to/ondrel path/to/close_window [SECONDS] [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/common.sh"
require_tools xvfb-run xdotool import python3
run_inside_xvfb "$@"

prog=$1
close_window=$2
seconds=${3:-60}
out=${4:-/tmp}
make_work_dir

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_program
to() { xdotool mousemove "$(( X + $1 ))" "$(( Y + $2 ))"; }

# The tool list (at 124, 104 in the panel) and its fourth row, "Sound source".
sleep 0.5
to 124 104 && xdotool click 1 && sleep 0.2
to 124 187 && xdotool click 1 && sleep 0.2

# 2048 sources on a 64 x 32 lattice of canvas points, a row of 64 clicks to
# one xdotool call, then one too many.
for row in $(seq 0 31); do
    clicks=()
    for col in $(seq 0 63); do
        clicks+=(mousemove "$(( X + 280 + col * 15 ))" "$(( Y + 40 + row * 23 ))" click 1)
    done
    xdotool "${clicks[@]}"
done
added=2048
echo "clicked $added sources after $SECONDS s"
sleep 2  # the window catches up with the clicks
to 700 500 && xdotool click 1
sleep 0.5
import -window root "$out/many_sources_limit.png"
echo "one more refused; screenshot $out/many_sources_limit.png"

# Everything captured so far (priming, the additions) is left out.
sleep 1
skip=$(stat -c %s "$work/audio.raw")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
cpu0=$(ticks) t0=$(date +%s%N)
sleep "$seconds"
cpu1=$(ticks) t1=$(date +%s%N)
tail -c "+$(( skip + 1 ))" "$work/audio.raw" >"$work/run.raw"
wall=$(( (t1 - t0) / 1000000 ))
echo "CPU $(( (cpu1 - cpu0) * 1000 / $(getconf CLK_TCK) )) ms over $wall ms of wall time"
python3 "$here/../tests/soak/gaps.py" "$work/run.raw"
cp "$work/run.raw" "$out/many_sources.raw"
close_and_expect_clean_exit "$close_window" "$wid"
