#!/usr/bin/env bash
# Saving over a file that exists, through the real GTK dialogs under Xvfb.
# SIGTERM, SIGINT or SIGHUP while the chooser asks whether to replace a file
# (Save As, Record, picture) ends the program within a second, the file
# untouched. A name typed without its extension that then names a file is
# asked about too: Cancel goes back to the chooser and replaces nothing,
# Replace saves, and an end signal at that question ends the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool import -- "$@"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0
use_own_xdg_dirs
fail=0

for name in scene.ondrel take.wav picture.png; do echo "keep $name" >"$work/$name"; done
kept=$(cd "$work" && md5sum scene.ondrel take.wav picture.png)

visible_windows() { xdotool search --onlyvisible --name "" 2>/dev/null | sort || true; }

# Waits up to 10 s for a window that is not among $1 (a list from
# visible_windows) to show; fails when none does.
wait_for_new_window() {
    local i
    for i in $(seq 100); do
        [[ -n "$(comm -13 <(echo "$1") <(visible_windows))" ]] && return 0
        sleep 0.1
    done
    echo "no question appeared"
    return 1
}

# Presses keys $1 in the program's window, then types the name $3 into the
# chooser titled $2 that they open, and presses Return.
name_file() {
    xdotool windowfocus --sync "$wid"
    xdotool key --clearmodifiers "$1"
    answer_dialog "$2" "$3" ctrl+a
}

# Presses key $1 in the program's question (a window named "Ondrel") once it
# shows; fails when none does.
answer_question() {
    local question
    question=$(window_named Ondrel) || return 1
    xdotool windowfocus --sync "$question"
    sleep 0.3
    xdotool key --clearmodifiers "$1"
}

# Types a name with no extension into the chooser, as name_file does; GTK may
# complete it inline from the folder's files (scene -> scene.ondrel, the
# completion selected), late under the thread checker, so once the dialog has
# settled Delete takes a completion away before Return.
name_file_as_typed() {
    local dialog
    xdotool windowfocus --sync "$wid"
    xdotool key --clearmodifiers "$1"
    dialog=$(window_named "$2")
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    wait_until_settled "$dialog"
    xdotool type --delay 15 "$3"
    sleep 0.6
    wait_until_settled "$dialog"
    xdotool key Delete Return
}

send_int() { kill -INT "$1"; }
send_hup() { kill -HUP "$1"; }

# GTK's own question about a name typed whole; SIGINT as from a terminal (a
# script's background job has it ignored).
for run in "ctrl+shift+s|Save scene as|scene.ondrel|kill" \
           "ctrl+r|Record to a WAV file|take.wav|send_int" \
           "ctrl+e|Save image|picture.png|send_hup"; do
    IFS='|' read -r keys title name signal <<<"$run"
    start_program env --default-signal=INT "$prog"
    before=$(visible_windows)
    name_file "$keys" "$title" "$work/$name"
    wait_for_new_window "$before" || { fail=1; continue; }
    sleep 0.3
    echo "$signal at the question about $name"
    close_and_expect_clean_exit "$signal" "$pid"
done

# A name typed without its extension: the program asks about the file it names.
start_program
drag_rectangle 500
name_file_as_typed ctrl+s "Save scene" "$work/scene"
answer_question alt+c || fail=1
window_named "Save scene" >/dev/null || { echo "Cancel did not go back to the chooser"; fail=1; }
xdotool windowfocus --sync "$(window_named "Save scene")"
sleep 0.3
xdotool key Escape
# Keys given while a dialog is still open are dropped: the next one waits for
# the chooser to have gone.
for i in $(seq 50); do
    xdotool search --onlyvisible --name '^Save scene$' >/dev/null 2>&1 || break
    sleep 0.1
done
expect_title "Untitled • — $kTitle"
name_file_as_typed ctrl+s "Save scene" "$work/scene"
answer_question alt+r || fail=1
expect_title "scene.ondrel — $kTitle"
grep -q '"format": "Ondrel scene"' "$work/scene.ondrel" || { echo "scene.ondrel not replaced"; fail=1; }
echo "keep scene.ondrel" >"$work/scene.ondrel"
name_file_as_typed ctrl+r "Record to a WAV file" "$work/take"
window_named Ondrel >/dev/null || fail=1
sleep 0.3
echo "SIGTERM at the question about take.wav"
close_and_expect_clean_exit kill "$pid"

now=$(cd "$work" && md5sum scene.ondrel take.wav picture.png)
[[ "$now" == "$kept" ]] || { echo "a file changed:"; echo "$now"; fail=1; }
left=$(cd "$work" && ls -A | grep -v -x -e xdg -e stdout -e stderr -e scene.ondrel -e take.wav \
       -e picture.png || true)
[[ -z "$left" ]] || { echo "files left beside them: $left"; fail=1; }
exit $fail
