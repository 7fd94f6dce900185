#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target ondrel -j "$(bash scripts/jobs.sh)"
exec ./build/release/app/ondrel "$@"
