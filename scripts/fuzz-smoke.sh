#!/usr/bin/env bash
# Builds the input fuzzer (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it briefly: every seed of fuzz/corpus,
# then new inputs for a while (seconds; 60 unless given) of at most a given
# length (bytes; 4096 unless given, room for the long seeds' sessions of several
# hundred steps). Then the scene file fuzzer over its seeds for a quarter of
# that time (15 s at most), inputs of up to 1 MB in at most 2 s each. New
# inputs go to a temporary folder, never into a seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
max_len=${2:-4096}
# The scene file fuzzer's share: a quarter of that, at most 15 s.
scene_seconds=$(( seconds / 4 < 15 ? seconds / 4 : 15 ))
(( scene_seconds > 0 )) || scene_seconds=1
bash scripts/install-deps.sh all
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(bash scripts/jobs.sh)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report_and_fail() {
    tail -n 60 "$work/log" >&2
    for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [[ -e "$f" ]] && { echo "reproducer ($f):" >&2; xxd "$f" | head -n 200 >&2; }
    done
    exit 1
}
mkdir "$work/corpus"
# The program keeps its objects for the whole process, so most inputs end with
# more allocations than frees, and the per-input leak check would run each of
# them twice; leaks are still reported when the fuzzer ends.
build/fuzz/fuzz/input_fuzzer -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 -timeout=120 -detect_leaks=0 \
    -artifact_prefix="$work/" "$work/corpus" fuzz/corpus 2>"$work/log" || report_and_fail
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true

# The scene file reader, briefly: its seeds (the example scenes, the bad
# cases of fuzz/scene_corpus and files of 256 KB of the shapes that cost a
# reader most) and new inputs of up to 1 MB, each to be read or refused within
# 2 s, so a reader whose time grows faster than the file fails here.
mkdir "$work/scene_corpus"
python3 fuzz/make_scene_seeds.py "$work/scene_seeds"
build/fuzz/fuzz/scene_file_fuzzer -max_total_time="$scene_seconds" -max_len=1048576 -print_final_stats=1 -timeout=2 \
    -artifact_prefix="$work/" "$work/scene_corpus" fuzz/scene_corpus examples/scenes "$work/scene_seeds" \
    2>"$work/log" || report_and_fail
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
