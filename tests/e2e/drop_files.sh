#!/usr/bin/env bash
# Drops on the real window under Xvfb, as a file manager makes them: of two
# files the first opens; an address whose escapes hide a NUL opens nothing
# (not the file its name is cut to); a web link, a plain path, dropped text
# and a file on another computer open nothing and each says so on the canvas.
# Usage: drop_files.sh PROGRAM CLOSE_WINDOW DROP_ON_WINDOW
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool import convert -- "$@"
drop_on_window=$3
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
fail=0
examples="$here/../../examples/scenes"
cp "$examples/room.ondrel" "$work/first.ondrel"
cp "$examples/corridor.ondrel" "$work/second.ondrel"

start_program
"$drop_on_window" "$wid" text/uri-list \
    $'file://'"$work/first.ondrel"$'\r\nfile://'"$work/second.ondrel"$'\r\n' || fail=1
expect_title "first.ondrel — $kTitle"

"$drop_on_window" "$wid" text/uri-list "file://$work/second.ondrel%00.txt" || fail=1
sleep 0.5
expect_title "first.ondrel — $kTitle"

# The canvas's first lines, where notices go, with the field held still.
xdotool windowfocus --sync "$wid"
xdotool key F5
notice_area() { import -window "$wid" -crop 600x100+264+16 rgb:- | md5sum; }
sleep 0.3
shown=$(notice_area)
for drop in "text/uri-list|https://example.org/first.ondrel" \
            "text/uri-list|$work/first.ondrel" \
            "text/plain|$work/first.ondrel" \
            "text/uri-list|file://elsewhere.example.org$work/first.ondrel"; do
    IFS='|' read -r type data <<<"$drop"
    "$drop_on_window" "$wid" "$type" "$data" || fail=1
    sleep 0.5
    now=$(notice_area)
    if [[ "$now" == "$shown" ]]; then
        echo "nothing was said of the drop of $type $data"
        fail=1
    else
        echo "a notice for $type $data"
    fi
    shown=$now
done
expect_title "first.ondrel — $kTitle"
close_and_expect_clean_exit "$close_window" "$wid"
exit $fail
