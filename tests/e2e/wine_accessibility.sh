#!/usr/bin/env bash
# The Windows build's UI Automation provider under Wine: the program runs in a
# prefix of its own under Xvfb, and a small client (uia_client.exe) finds its
# window's root element through the system's automation core and reads what
# the program's provider says of it. Wine implements part of UI Automation (a
# search below the root does not finish there); the rest of the tree is
# covered by the Linux test of the same node model.
# Usage: wine_accessibility.sh path/to/ondrel.exe path/to/uia_client.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
begin_under_xvfb xdotool c++ -- "$@"
client=$2
make_wine_prefix
build_close_window
mkdir "$work/home"
printf 'pcm.!default { type hw; card 99 }\n' >"$work/home/.asoundrc"
HOME="$work/home" start_program "$WINE" "$prog"
fail=0
HOME="$work/home" "$WINE" "$client" || fail=1
"$close_window" "$wid"
wait_until_ended "$pid" || { echo "still running five seconds after the close"; fail=1; }
exit $fail
