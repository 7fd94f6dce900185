#!/usr/bin/env bash
# Scene files through the real GTK dialogs under Xvfb: a drawn rectangle marks
# the title; Ctrl+S asks for a name (typed, then Return) and writes the file;
# Ctrl+O opens an example scene through the open dialog; closing with changes
# asks, and Discard ends the program with the saved file untouched; SIGTERM at
# an open dialog ends the program, keeping an unsaved scene; and `ondrel FILE`
# opens that file at start, then offers the kept scene.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool xprop import -- "$@"
examples="$here/../../examples/scenes"
# No session bus here: GTK keeps its settings in memory rather than complain.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0
use_own_xdg_dirs
fail=0

start_program
drag_rectangle 500
expect_title "Untitled • — $kTitle"

# The dialog belongs to the program's window, so it stays above it.
expect_above_window() {
    local dialog i
    dialog=$(window_named "$1" 20) || { fail=1; return; }
    for i in $(seq 20); do
        if xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "# $(printf '0x%x' "$wid")\$"; then
            echo "\"$1\" is above the program's window"
            return
        fi
        sleep 0.1
    done
    echo "\"$1\" does not belong to the program's window: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
    fail=1
}

xdotool key --window "$wid" ctrl+s
expect_above_window "Save scene"
answer_dialog "Save scene" "$work/lab" ctrl+a
for i in $(seq 50); do [[ -s "$work/lab.ondrel" ]] && break; sleep 0.1; done
[[ -s "$work/lab.ondrel" ]] || { echo "lab.ondrel was not written"; fail=1; }
expect_title "lab.ondrel — $kTitle"
grep -q '"format": "Ondrel scene"' "$work/lab.ondrel" || { echo "not a scene file"; fail=1; }
saved=$(md5sum <"$work/lab.ondrel")

xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+o
answer_dialog "Open scene" "$(cd "$examples" && pwd)/room.ondrel" ctrl+l
expect_title "room.ondrel — $kTitle"

# Closing with changes asks; Discard (its mnemonic) lets the program end.
drag_rectangle 300
expect_title "room.ondrel • — $kTitle"
"$close_window" "$wid"
discard_unsaved_changes
wait_until_ended "$pid" || { echo "the program did not end after Discard"; exit 1; }
rc=0
wait "$pid" || rc=$?
pid=""
[[ $rc -eq 0 ]] || { echo "exit code $rc"; grep -v dconf "$work/stderr" | tail -n 30; fail=1; }
[[ "$(md5sum <"$work/lab.ondrel")" == "$saved" ]] || { echo "lab.ondrel changed"; fail=1; }

# An end signal while a dialog is open cancels the dialog and ends the program
# within a second, as it does without one: at the open dialog, and at the
# unsaved-changes question that a close with changes asks.
for dialog in "Open scene" "Ondrel"; do
    start_program
    if [[ $dialog == "Open scene" ]]; then
        xdotool key --window "$wid" ctrl+o
    else
        drag_rectangle 400
        "$close_window" "$wid"
    fi
    window_named "$dialog" >/dev/null || { fail=1; continue; }
    sleep 0.3
    echo "SIGTERM at the dialog \"$dialog\""
    close_and_expect_clean_exit kill "$pid"
done

# The SIGTERM at the question kept the unsaved scene. The file given at start
# is opened (its name is in the title from the first), then the kept scene is
# offered; Discard lets it go.
kept="$XDG_STATE_HOME/ondrel/unsaved.ondrel"
[[ -s $kept ]] || { echo "the unsaved scene was not kept"; fail=1; }
"$prog" "$work/lab.ondrel" >"$work/stdout" 2>"$work/stderr" &
pid=$!
wid=$(window_named "lab.ondrel — $kTitle") || fail=1
echo "started with lab.ondrel"
discard_unsaved_changes
[[ ! -e $kept ]] || { echo "the kept scene is still there after Discard"; fail=1; }
if [[ -n "$wid" ]]; then close_and_expect_clean_exit "$close_window" "$wid"; fi
exit $fail
