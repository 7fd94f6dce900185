#!/usr/bin/env bash
# Installs what is missing, builds and runs every test of one preset
# (release unless named: release, asan, tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
bash scripts/install-deps.sh all
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
