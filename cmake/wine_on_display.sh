#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X server of its own, in a fresh
# prefix made inside it (Wine's desktop process keeps the display it started
# with, so a prefix is not shared with programs of other displays).
# Usage: wine_on_display.sh WINE PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${ONDREL_ON_DISPLAY:-}" ]]; then
    export ONDREL_ON_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1400x1000x24 -noreset" bash "$0" "$@"
fi
export WINE=$1 WINEDEBUG=-all
shift
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
trap 'bash "$here/wine_prefix.sh" remove' EXIT
bash "$here/wine_prefix.sh" make >/dev/null
"$WINE" "$@"
