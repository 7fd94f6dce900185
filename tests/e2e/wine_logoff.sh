#!/usr/bin/env bash
# Logging off with an unsaved scene, as Wine's `wineboot --end-session` shows it:
# the program asks as a close does; Cancel keeps it running and the session
# with it, No lets it end with nothing kept. Ended while it asks (a logoff
# forced past it), the program has kept the scene in %LOCALAPPDATA%\Ondrel
# before the question, and the next start offers it (Yes restores it).
# Usage: wine_logoff.sh path/to/ondrel.exe; WINE names the loader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
begin_under_xvfb xdotool -- "$@"
make_wine_prefix
mkdir "$work/home"
printf 'pcm.!default { type hw; card 99 }\n' >"$work/home/.asoundrc"
fail=0

# Answers the program's question with key $1, waiting up to 20 s for it.
answer_question() {
    local question
    question=$(window_named "Ondrel" 20) || return 1
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    sleep 0.5
    xdotool key "$1"
    for i in $(seq 50); do
        xdotool search --onlyvisible --name '^Ondrel$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the question did not go"
    return 1
}

HOME="$work/home" start_program "$WINE" "$prog"
sleep 1
drag_rectangle 500
expect_title "Untitled • — $kTitle"

"$WINE" wineboot --end-session >/dev/null 2>&1 &
logoff=$!
answer_question Escape || fail=1  # Cancel
wait "$logoff" || true
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "Cancel did not keep the program"; exit 1; }
expect_title "Untitled • — $kTitle"
echo "Cancel: the program runs on"

"$WINE" wineboot --end-session >/dev/null 2>&1 &
logoff=$!
answer_question n || fail=1  # No: discard
wait "$logoff" || true
wait_until_ended "$pid" || { echo "No did not let the program end"; exit 1; }
wait "$pid" || true
pid=""
kept=$(find "$WINEPREFIX" -name unsaved.ondrel -print -quit)
[[ -z $kept ]] || { echo "a discarded scene was kept: $kept"; fail=1; }
echo "No: the program ended, nothing kept"

# Ended while it asks (a logoff forced past it): the scene was kept before the
# question, and the next start offers it; Yes restores it.
HOME="$work/home" start_program "$WINE" "$prog"
sleep 1
drag_rectangle 500
expect_title "Untitled • — $kTitle"
setsid "$WINE" wineboot --end-session >/dev/null 2>&1 &
logoff=$!
window_named "Ondrel" 20 >/dev/null || fail=1
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
# The logoff ends with every program of the session, as a real one would.
wineserver=$(dirname "$WINE")/wineserver
[[ -x $wineserver ]] || wineserver=$(dirname "$WINE")/wineserver64
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
wait "$logoff" 2>/dev/null || true
kept=$(find "$WINEPREFIX" -name unsaved.ondrel -print -quit)
if [[ -z $kept ]]; then
    echo "nothing was kept while the logoff asked"
    fail=1
else
    echo "kept while asking: ${kept#"$WINEPREFIX"/}"
    HOME="$work/home" start_program "$WINE" "$prog"
    answer_question y || fail=1  # Yes: restore
    expect_title "Untitled • — $kTitle"
    [[ ! -e $kept ]] || { echo "the kept scene is still there after the answer"; fail=1; }
fi
exit $fail
