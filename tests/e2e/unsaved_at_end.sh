#!/usr/bin/env bash
# An unsaved scene outlives an end the user did not choose: SIGTERM, SIGHUP and
# the window taken away by another client (the X library then ends the process
# through exit()) each end the program within a second, with the scene kept in
# $XDG_STATE_HOME/ondrel. The next start asks to restore it; Return restores
# it as an untitled, unsaved scene, and the kept file is gone. An end with
# nothing unsaved keeps nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool -- "$@"
# No session bus here: GTK keeps its settings in memory rather than complain.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0
# The program ends through exit() with its window open when the window is
# taken; what the window holds then is not a leak to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
use_own_xdg_dirs
kept="$XDG_STATE_HOME/ondrel/unsaved.ondrel"
fail=0

# Ends the program as $1 says and waits at most a second for it.
end_program() {
    case $1 in
        TERM | HUP) kill -s "$1" "$pid" ;;
        window-taken) xdotool windowclose "$wid" ;;
    esac
    expect_end_within_a_second "$1"
}

for end in TERM HUP window-taken; do
    start_program
    end_program "$end"
    [[ ! -e $kept ]] || { echo "$end kept a scene that had no changes"; fail=1; rm -f "$kept"; }

    start_program
    drag_rectangle 500
    expect_title "Untitled • — $kTitle"
    end_program "$end"
    if [[ ! -s $kept ]] || ! grep -q '"format": "Ondrel scene"' "$kept"; then
        echo "$end kept no scene"
        fail=1
        continue
    fi

    start_program
    question=$(window_named "Ondrel") || { fail=1; continue; }
    echo "asked: $(xdotool getwindowname "$question")"
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
    expect_title "Untitled • — $kTitle"
    [[ ! -e $kept ]] || { echo "the kept scene is still there after the answer"; fail=1; }
    "$close_window" "$wid"
    discard_unsaved_changes
    wait_until_ended "$pid" || { echo "the program did not end after Discard"; exit 1; }
    wait "$pid" || true
    pid=""
    [[ ! -e $kept ]] || { echo "a close the user chose kept the scene"; fail=1; }
done
exit $fail
