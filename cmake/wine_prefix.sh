#!/usr/bin/env bash
# Makes (make) or removes (remove) the Wine prefix that one run of the Windows
# tests shares. Wine is told to draw window frames itself: under a bare X server
# there is no window manager, and a managed window's destruction would wait two
# seconds for one to withdraw it.
# Usage: wine_prefix.sh make|remove; WINEPREFIX and WINE name the prefix and loader.
set -euo pipefail
: "${WINEPREFIX:?}" "${WINE:?}"
export WINEDEBUG=-all
# The server that belongs with the loader: `wineserver` beside a `wine` on PATH,
# Debian's wine64 package's wineserver64 beside its loader.
wineserver=$(dirname "$WINE")/wineserver
[[ -x $wineserver ]] || wineserver=$(dirname "$WINE")/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver || true)
case "$1" in
  make)
    [[ -d $WINEPREFIX && -n $wineserver ]] && "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Without .NET and HTML engines: nothing of ours uses them, and setting them
    # up could ask to download them.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot -i >/dev/null 2>&1
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  remove)
    [[ -n $wineserver ]] && "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
  *) echo "usage: $0 make|remove" >&2; exit 2 ;;
esac
