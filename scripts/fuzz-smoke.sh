#!/usr/bin/env bash
# Builds the input fuzzer (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it briefly: every seed of fuzz/corpus,
# then new inputs for a while (seconds; 60 unless given) of at most a given
# length (bytes; 4096 unless given, room for the long seeds' sessions of several
# hundred steps). New inputs go to a temporary folder, never into the seed
# corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
max_len=${2:-4096}
bash scripts/install-deps.sh all
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(bash scripts/jobs.sh)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
# The program keeps its objects for the whole process, so most inputs end with
# more allocations than frees, and the per-input leak check would run each of
# them twice; leaks are still reported when the fuzzer ends.
build/fuzz/fuzz/input_fuzzer -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 -timeout=120 -detect_leaks=0 \
    -artifact_prefix="$work/" "$work/corpus" fuzz/corpus 2>"$work/log" || {
    tail -n 60 "$work/log" >&2
    for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [[ -e "$f" ]] && { echo "reproducer ($f):" >&2; xxd "$f" >&2; }
    done
    exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
