#!/usr/bin/env bash
# The cross build's emulator: runs a Windows program under Wine in the build's
# own prefix, quietly, making the prefix on first use (test discovery runs
# while building, before any test has made one).
# Usage: wine_run.sh PREFIX WINE PROGRAM [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=$1 WINE=$2 WINEDEBUG=${WINEDEBUG:--all}
shift 2
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [[ -f $WINEPREFIX/system.reg ]] || bash "$(dirname "$0")/wine_prefix.sh" make >/dev/null
    ) 9>"$WINEPREFIX.lock"
fi
exec "$WINE" "$@"
