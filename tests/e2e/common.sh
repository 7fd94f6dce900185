# Helpers shared by the scripts that run the real program under Xvfb.

readonly kTitle="Ondrel — Quessa Sandbox"
# The folder of these scripts: the files beside them (the close helper's
# source, the tone meter) and the Wine prefix script in cmake/ are found from it.
kE2eDir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly kE2eDir

# The program keeps its settings under XDG_CONFIG_HOME and an unsaved scene
# over an end under XDG_STATE_HOME, and GTK's dialogs their recent files under
# XDG_DATA_HOME: each script has folders of its own (kept across the re-run
# inside Xvfb), so no run reads what another one, or the user, left there, and
# scripts can run side by side.
if [[ -z "${ONDREL_E2E_CONFIG:-}" ]]; then
    ONDREL_E2E_CONFIG=$(mktemp -d)
    export ONDREL_E2E_CONFIG
fi
export XDG_CONFIG_HOME="$ONDREL_E2E_CONFIG" XDG_STATE_HOME="$ONDREL_E2E_CONFIG/.state" \
    XDG_DATA_HOME="$ONDREL_E2E_CONFIG/.data"

require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

# Re-runs the calling script inside a fresh virtual X server, once (its screen
# ONDREL_XVFB_SCREEN, 1400x1000x24 unless set). The server picks a free display
# itself (-displayfd), so scripts running side by side never race for one. It
# must not reset when its last client leaves: between two programs of a script
# there may be none, and a client connecting during a reset has its connection
# dropped.
run_inside_xvfb() {
    [[ -z "${ONDREL_INSIDE_XVFB:-}" ]] || return 0
    export ONDREL_INSIDE_XVFB=1
    local dir xpid i rc=0
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 "${ONDREL_XVFB_SCREEN:-1400x1000x24}" -nolisten tcp -noreset \
        3>"$dir/display" 2>"$dir/log" &
    xpid=$!
    # shellcheck disable=SC2064  # the names are fixed now
    trap "kill $xpid 2>/dev/null || true; rm -rf '$dir'" EXIT
    for i in $(seq 200); do
        [[ -s "$dir/display" ]] && break
        sleep 0.05
    done
    if [[ ! -s "$dir/display" ]]; then
        echo "Xvfb did not start:"
        cat "$dir/log"
        exit 1
    fi
    DISPLAY=":$(head -n1 "$dir/display")" bash "$0" "$@" || rc=$?
    exit "$rc"
}

# The opening of a script that runs the program under a virtual X server of
# its own: `begin_under_xvfb TOOL... -- "$@"` skips the script unless Xvfb
# and the tools named are installed, runs it again inside the server, sets
# $prog and $close_window from its first two arguments (the program and the
# close helper, which the Windows scripts build instead: build_close_window)
# and makes the work folder.
begin_under_xvfb() {
    local tools=()
    while [[ $1 != -- ]]; do
        tools+=("$1")
        shift
    done
    shift
    require_tools Xvfb "${tools[@]}"
    run_inside_xvfb "$@"
    prog=$1
    close_window=${2:-}
    make_work_dir
}

# Prints the id of the visible window named exactly $1 once it is mapped;
# fails after $2 seconds (15 unless given).
window_named() {
    # xdotool's name pattern is a regular expression that need not cope with the
    # em dash in every locale, so candidates are compared by their full name.
    local i id
    for i in $(seq $(( ${2:-15} * 10 ))); do
        for id in $(xdotool search --onlyvisible --name "." 2>/dev/null || true); do
            if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "the window \"$1\" did not appear" >&2
    return 1
}

# Seeds bash's RANDOM for the script's random moments and places, and says with
# what, so that a run can be repeated: ONDREL_E2E_SEED=N.
seed_random() {
    local seed=${ONDREL_E2E_SEED:-$(( $(date +%s%N) / 1000 % 1000000 ))}
    echo "random choices from seed $seed (ONDREL_E2E_SEED=$seed repeats them)"
    RANDOM=$seed
}

# Prints the id of the program's window once it is mapped; fails after 15 s.
wait_for_window() {
    window_named "$kTitle"
}

# "R,G,B" of one screen pixel of a screenshot.
pixel_at() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*srgb(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
}

# Waits up to five seconds for process $1 to end; fails if it is still running.
wait_until_ended() {
    local i
    for i in $(seq 250); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.02
    done
    ! kill -0 "$1" 2>/dev/null
}

# A temporary folder in $work for the script's files, and $pid for the program
# it starts. At exit the program is killed if it still runs, nothing stays
# pressed on the X server, and the folder goes.
make_work_dir() {
    work=$(mktemp -d)
    pid=""
    trap end_of_script EXIT
}
end_of_script() {
    rm -rf "$ONDREL_E2E_CONFIG"
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    xdotool keyup w a s d mouseup 1 2>/dev/null || true
    rm -rf "$work"
}

# The screen point of a grid cell's marker centre, for a 1280 x 860 client area
# whose top-left corner is at screen ($1, $2): the canvas is {264, 16, 1264,
# 620}, and a cell (x, y) is at left + trunc(x / 191 * W), top + trunc(y / 115 * H).
# A fifth argument, a whole display scale, multiplies the logical point.
marker_point() {
    python3 -c "import sys; cx, cy, x, y, k = (list(map(float, sys.argv[1:])) + [1])[:5]; \
print(int(cx) + int(k) * (264 + int(x / 191 * 1000)), int(cy) + int(k) * (16 + int(y / 115 * 604)))" "$@"
}

# Compares the screenshot's pixel at ($3, $4) with "R,G,B" $2, saying what it
# is ($1); sets fail=1 when it differs.
expect_pixel() {
    local what=$1 expected=$2 px=$3 py=$4 shot=${5:-$work/open.png} got
    got=$(pixel_at "$shot" "$px" "$py")
    if [[ "$got" == "$expected" ]]; then
        echo "$what at ($px, $py): $got"
    else
        echo "$what at ($px, $py): $got, expected $expected"
        fail=1
    fi
}

# The last second of a raw 48 kHz stereo capture ($1) holds the 440 Hz tone of
# the Open scene alone: at least a share $2 (0.5 unless given) of the signal,
# and ten times the other scenes' tones; sets fail=1 when it does not.
expect_440_hz_alone() {
    local levels least=${2:-0.5}
    levels=$(python3 "$kE2eDir/tone_level.py" "$1" 1.0 440 330 660) || {
        fail=1
        return
    }
    echo "$levels"
    if ! awk -v least="$least" '$1 == 440 { a = $2 } $1 == 330 { b = $2 } $1 == 660 { c = $2 }
              END { exit !(a > least && a > 10 * b && a > 10 * c) }' <<<"$levels"; then
        echo "the capture does not hold the 440 Hz tone alone"
        fail=1
    fi
}

# Asks window $2 to close as a window manager would (close_window $1), then
# expects process $pid to end within a second with exit code 0; exits the
# script when it runs on, sets fail=1 for another exit code.
close_and_expect_clean_exit() {
    "$1" "$2"
    expect_end_within_a_second "the close"
    [[ $ended_with -eq 0 ]] || fail=1
}

# Expects process $pid to end within a second of what was just done to it ($1
# names it); exits the script when it runs on. Sets ended_with to its exit code.
expect_end_within_a_second() {
    local start
    start=$(date +%s%N)
    ended_with=0
    while kill -0 "$pid" 2>/dev/null; do
        if (( ($(date +%s%N) - start) > 1000000000 )); then
            echo "the program was still running a second after $1"
            exit 1
        fi
        sleep 0.02
    done
    wait "$pid" || ended_with=$?
    pid=""
    echo "$1: ended after $(( ($(date +%s%N) - start) / 1000000 )) ms with exit code $ended_with"
}

# Runs the command given (the program, with its environment) and checks that
# the program refuses to start as it should: exit code 1, nothing on standard
# output, one line on standard error, which is shown. Fails otherwise.
expect_refused_start() {
    local out err rc lines fail=0
    out=$(mktemp) err=$(mktemp)
    # Under the asan preset the leak checker's end-of-run statistics are not
    # the program's own words.
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" "$@" >"$out" 2>"$err"
    rc=$?
    [[ $rc -eq 1 ]] || { echo "exit code $rc, expected 1"; fail=1; }
    [[ ! -s "$out" ]] || { echo "unexpected standard output:"; cat "$out"; fail=1; }
    lines=$(wc -l <"$err")
    [[ $lines -eq 1 ]] || { echo "expected one line on standard error, got $lines:"; cat "$err"; fail=1; }
    echo "standard error: $(cat "$err")"
    rm -f "$out" "$err"
    return $fail
}

# Starts the command given ($prog unless one is) in the background, its output
# going to $work/stdout and $work/stderr, and waits for the program's window:
# sets pid, wid and the window's geometry (X, Y, WIDTH, HEIGHT). Exits the
# script, showing standard error, when no window appears.
start_program() {
    (( $# )) || set -- "$prog"
    "$@" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    wid=$(wait_for_window) || { cat "$work/stderr"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# The centre of the panel's control captioned $1 ("Demo", "Open file…"), as
# "x y" in the client area, logical pixels times the whole scale $2 (1 unless
# given), in a client area $3 pixels high (860 unless given): read from the
# program's own layout (--print-layout), which $layout_program runs ($prog
# unless set: the Windows scripts run the exe under Wine).
panel_point() {
    local caption=$1 k=${2:-1} height=${3:-860} file="$work/layout-${3:-860}.txt"
    if [[ ! -s $file ]]; then
        ${layout_program:-$prog} --print-layout "$height" | tr -d '\r' >"$file"
    fi
    awk -F '\t' -v c="$caption" -v k="$k" '$1 == c { print $2 * k, $3 * k; found = 1 }
        END { if (!found) { print "no control \"" c "\" in the layout" > "/dev/stderr"; exit 1 } }' "$file"
}

# Clicks the control captioned $1 in window $wid (at its client size of 1280
# x 860), the pointer arriving before the press as a person's would.
click_control() {
    local point
    point=$(panel_point "$1") || exit 1
    # shellcheck disable=SC2086  # "x y"
    xdotool mousemove --window "$wid" $point
    sleep 0.2
    xdotool click 1
}

# Clicks the "Open" scene button half a second after the start, and gives the
# scene half a second to load.
click_open_scene() {
    sleep 0.5
    click_control "Open"
    sleep 0.5
}

# Waits up to 5 s for the program's window $wid to be named $1; sets fail=1
# when it is not.
expect_title() {
    local i
    for i in $(seq 50); do
        [[ "$(xdotool getwindowname "$wid")" == "$1" ]] && { echo "title: $1"; return 0; }
        sleep 0.1
    done
    echo "title \"$(xdotool getwindowname "$wid")\", expected \"$1\""
    fail=1
}

# A wall rectangle on the canvas of window $wid (at screen X, Y), from $1
# pixels right of its left edge, at a person's pace: the pointer arrives, then
# presses, moves and lets go.
drag_rectangle() {
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool mousemove $((X + $1)) $((Y + 300))
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove $((X + $1 + 80)) $((Y + 360))
    sleep 0.2
    xdotool mouseup 1
}

# A Wine prefix of the script's own in $work/prefix (WINE names the loader),
# removed at exit before the work folder.
make_wine_prefix() {
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all
    trap 'bash "$kE2eDir/../../cmake/wine_prefix.sh" remove; end_of_script' EXIT
    bash "$kE2eDir/../../cmake/wine_prefix.sh" make >/dev/null
}

# Builds the X helper named $1 (close_window, drop_on_window) in $work, for
# the Windows build, whose tests have none built for them.
build_x_helper() {
    c++ -O1 -o "$work/$1" "$kE2eDir/$1.cpp" -lX11
}
build_close_window() {
    build_x_helper close_window
    close_window=$work/close_window
}

# Answers the unsaved-changes question (its window is named "Ondrel") with
# Discard once it shows: Alt+D in the GTK dialog, N in the Windows message
# box (a program ending in .exe, $1). Returns once the question has gone, the
# key pressed again while it stays (a press before the dialog is ready is
# lost); fails when none shows, or it does not go, within 10 s.
discard_unsaved_changes() {
    local i j id key=alt+d seen=0
    [[ ${1:-} == *.exe ]] && key=n
    for i in $(seq 40); do
        id=$(xdotool search --onlyvisible --name '^Ondrel$' 2>/dev/null | head -n1 || true)
        if [[ -z $id ]]; then
            (( seen )) && return 0
            sleep 0.25
            continue
        fi
        seen=1
        xdotool windowfocus --sync "$id" 2>/dev/null || true
        sleep 0.3
        xdotool key "$key" 2>/dev/null || true
        # A second press before the question has gone would reach the window
        # behind it (D walks the listener) once it has.
        for j in $(seq 20); do
            xdotool search --onlyvisible --name '^Ondrel$' >/dev/null 2>&1 || break
            sleep 0.1
        done
    done
    (( seen )) && echo "the unsaved-changes question did not go" ||
        echo "no unsaved-changes question appeared"
    return 1
}

# Waits (up to 10 s) until window $1 shows the same picture twice, 0.2 s
# apart: the dialog has then done what the last key asked. The open dialog's
# location key shows its entry only a moment later, and what is typed before
# that goes astray; under the thread checker that moment is over half a second.
wait_until_settled() {
    local i last="" now
    for i in $(seq 50); do
        now=$(import -window "$1" rgb:- 2>/dev/null | md5sum)
        [[ -n $last && $now == "$last" ]] && return 0
        last=$now
        sleep 0.2
    done
}

# Types $2 into the dialog named $1 (no window manager gives it the focus),
# after the key $3 that readies its name field.
answer_dialog() {
    local dialog
    dialog=$(window_named "$1")
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key --clearmodifiers "$3"
    wait_until_settled "$dialog"
    xdotool type --delay 15 "$2"
    sleep 0.6  # the name's completion settles first, as it would for a person
    xdotool key Return
}

# GTK's dialogs keep the recently used files and their settings in the XDG
# folders: these point into $work, so a test leaves the user's own alone.
use_own_xdg_dirs() {
    export XDG_DATA_HOME="$work/xdg/data" XDG_CONFIG_HOME="$work/xdg/config" \
        XDG_CACHE_HOME="$work/xdg/cache" XDG_STATE_HOME="$work/xdg/state"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
}
