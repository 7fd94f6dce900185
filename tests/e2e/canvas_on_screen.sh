#!/usr/bin/env bash
# The canvas on the screen is the canvas the program draws. Under X the
# window system repeats the heat map's rows itself; a screenshot of the
# canvas, its frame and the legend, with walls, markers and a source under the
# listener's marker over the image and the field held still (Pause), equals
# the program's own picture of its window (Ctrl+Shift+E, every pixel drawn by
# the program) pixel for pixel, at 100 % and at 200 %.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool xrdb import convert compare -- "$@"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0
fail=0

for k in 1 2; do
    (( k == 2 )) && echo "Xft.dpi: 192" | xrdb -nocpp -merge
    # Settings of its own each time: the window opens at its usual size.
    rm -rf "$work/xdg"
    use_own_xdg_dirs
    start_program
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    at() { echo $(( X + k * $1 )) $(( Y + k * $2 )); }
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    # A wall across the image's rows, then the field held still.
    xdotool mousemove $(at 600 200)
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove $(at 700 330)
    sleep 0.2
    xdotool mouseup 1
    xdotool key F5
    # The pointer well away from the window, so nothing hovers.
    xdotool mousemove 0 0
    sleep 0.8
    import -window root "$work/screen.png"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+shift+e
    answer_dialog "Save image with the panel" "$work/picture.png" ctrl+a
    # Written beside its name and moved there whole; slow under the thread checker.
    for i in $(seq 200); do [[ -s "$work/picture.png" ]] && break; sleep 0.1; done
    [[ -s "$work/picture.png" ]] || { echo "no picture was saved"; exit 1; }
    # The canvas's frame and the legend below it, in device pixels.
    area="$(( k * 1004 ))x$(( k * 690 ))"
    convert "$work/screen.png" -crop "$area+$(( X + k * 262 ))+$(( Y + k * 14 ))" +repage "$work/screen_canvas.png"
    convert "$work/picture.png" -crop "$area+$(( k * 262 ))+$(( k * 14 ))" +repage "$work/picture_canvas.png"
    differing=$(compare -metric AE "$work/screen_canvas.png" "$work/picture_canvas.png" null: 2>&1 || true)
    echo "at $(( k * 100 )) %: $differing pixels of $area differ"
    [[ $differing == 0 ]] || fail=1
    [[ -n "${ONDREL_SCREENSHOT_DIR:-}" ]] && cp "$work/screen.png" "$ONDREL_SCREENSHOT_DIR/canvas_on_screen_$k.png"
    "$close_window" "$wid"
    discard_unsaved_changes || fail=1
    wait_until_ended "$pid" || { echo "the program did not end after Discard"; exit 1; }
    pid=""
    rm -f "$work/picture.png"
done
exit $fail
