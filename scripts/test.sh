#!/usr/bin/env bash
# Installs what is missing, builds and runs every test of one preset
# (release unless named: release, asan, tsan, or windows: the Windows build,
# its tests under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
if [[ $preset == windows ]]; then
    bash scripts/install-deps.sh windows
else
    bash scripts/install-deps.sh all
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(bash scripts/jobs.sh)"
ctest --preset "$preset"
