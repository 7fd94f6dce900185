#!/usr/bin/env bash
# One lesson's picture (scripts/lesson_pictures.sh runs this for each):
#   lesson_picture_one.sh PROGRAM LESSON.ondrel OUT.png SECONDS
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/common.sh"
begin_under_xvfb xdotool import -- "$@"
lesson=$2
picture=$3
seconds=$4
use_own_xdg_dirs
export SDL_AUDIODRIVER=dummy
# Opened as a file, the window is named after it.
"$prog" "$lesson" >"$work/stdout" 2>"$work/stderr" &
pid=$!
wid=$(window_named "$(basename "$lesson") — $kTitle") || { cat "$work/stderr"; exit 1; }
sleep "$seconds"
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers ctrl+e
answer_dialog "Save image" "$picture.tmp.png" ctrl+a
for i in $(seq 50); do
    [[ -s $picture.tmp.png ]] && break
    sleep 0.1
done
mv "$picture.tmp.png" "$picture"
kill "$pid"
