#!/usr/bin/env bash
# The Windows build under Wine with no display: it cannot open its window, so
# it exits with 1 and says why in one line on standard error.
# Usage: wine_no_display.sh path/to/ondrel.exe; WINE names the loader.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
exe=$1

# A prefix of its own, made without a display too.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
trap 'bash "$here/../../cmake/wine_prefix.sh" remove' EXIT
bash "$here/../../cmake/wine_prefix.sh" make >/dev/null
expect_refused_start env WINEDEBUG=-all timeout 20 "$WINE" "$exe"
