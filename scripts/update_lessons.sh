#!/usr/bin/env bash
# Runs the lessons' checks and writes what they measure into the table of
# docs/lessons.md (the test fails while that table is not what they measure).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --build --preset "$preset" --target test_engine
ONDREL_UPDATE_LESSONS=1 ONDREL_TEST_DATA="$PWD/tests" \
    "build/$preset/tests/test_engine" --gtest_filter='Examples/Lessons.*'
