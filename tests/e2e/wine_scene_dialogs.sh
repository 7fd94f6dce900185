#!/usr/bin/env bash
# Scene files through the Windows build's own dialogs under Wine and Xvfb: a
# drawn rectangle marks the title; Ctrl+S shows the system's save dialog, a
# typed name and Return write the file; after another change Ctrl+O asks about
# it (No: discard) and opens the file again through the open dialog; of two
# files dropped the first opens; closing with changes asks, and No ends the
# program with the saved file untouched.
# Usage: wine_scene_dialogs.sh path/to/ondrel.exe; WINE names the loader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
[[ -n "${WINE:-}" ]] || { echo "skipped: no Wine loader named"; exit 77; }
begin_under_xvfb xdotool c++ -- "$@"
make_wine_prefix
build_close_window
build_x_helper drop_on_window
mkdir "$work/home"
printf 'pcm.!default { type hw; card 99 }\n' >"$work/home/.asoundrc"
fail=0

# Types the Windows path $2 into the file dialog named $1 (waited for up to
# 20 s) and presses Return.
answer_dialog() {
    local dialog
    dialog=$(window_named "$1" 20) || return 1
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 15 "$2"
    sleep 0.3
    xdotool key Return
}

# Wine maps the Unix root to drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }

HOME="$work/home" start_program "$WINE" "$prog"

sleep 1
drag_rectangle 500
expect_title "Untitled • — $kTitle"

xdotool key --window "$wid" ctrl+s
answer_dialog "Save scene" "$(windows_path "$work/lab.ondrel")" || fail=1
for i in $(seq 50); do [[ -s "$work/lab.ondrel" ]] && break; sleep 0.1; done
[[ -s "$work/lab.ondrel" ]] || { echo "lab.ondrel was not written"; fail=1; }
expect_title "lab.ondrel — $kTitle"
saved=$(md5sum <"$work/lab.ondrel" 2>/dev/null || true)

# Another change, then the file again: the question about the change first.
drag_rectangle 300
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --window "$wid" ctrl+o
discard_unsaved_changes "$prog" || fail=1
answer_dialog "Open scene" "$(windows_path "$work/lab.ondrel")" || fail=1
expect_title "lab.ondrel — $kTitle"

# Of two files dropped at once the first opens.
cp "$here/../../examples/scenes/room.ondrel" "$work/room.ondrel"
"$work/drop_on_window" "$wid" text/uri-list \
    $'file://'"$work/room.ondrel"$'\r\nfile://'"$work/lab.ondrel"$'\r\n' || fail=1
expect_title "room.ondrel — $kTitle"

drag_rectangle 700
expect_title "room.ondrel • — $kTitle"
"$close_window" "$wid"
discard_unsaved_changes "$prog" || fail=1
wait_until_ended "$pid" || { echo "the program did not end after the answer"; exit 1; }
rc=0
wait "$pid" || rc=$?
pid=""
[[ $rc -eq 0 ]] || { echo "exit code $rc"; fail=1; }
[[ "$(md5sum <"$work/lab.ondrel")" == "$saved" ]] || { echo "lab.ondrel changed"; fail=1; }
exit $fail
