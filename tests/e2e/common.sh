# Helpers shared by the scripts that run the real program under Xvfb.

readonly kTitle="Ondrel — Quessa Sandbox"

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
# ONDREL_XVFB_SCREEN, 1400x1000x24 unless set). The server
# must not reset when its last client leaves: between two programs of a script
# there may be none, and a client connecting during a reset has its connection
# dropped.
run_inside_xvfb() {
    if [[ -z "${ONDREL_INSIDE_XVFB:-}" ]]; then
        export ONDREL_INSIDE_XVFB=1
        exec xvfb-run -a -s "-screen 0 ${ONDREL_XVFB_SCREEN:-1400x1000x24} -noreset" bash "$0" "$@"
    fi
}

# Prints the id of the program's window once it is mapped; fails after 15 s.
wait_for_window() {
    # xdotool's name pattern is a regular expression that need not cope with the
    # em dash in every locale, so candidates are compared by their full name.
    local i id
    for i in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name "^Ondrel" 2>/dev/null || true); do
            if [[ "$(xdotool getwindowname "$id")" == "$kTitle" ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "the window \"$kTitle\" did not appear" >&2
    return 1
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
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    xdotool keyup w a s d mouseup 1 2>/dev/null || true
    rm -rf "$work"
}

# Runs the command given (the program, with its environment) and checks that
# the program refuses to start as it should: exit code 1, nothing on standard
# output, one line on standard error, which is shown. Fails otherwise.
expect_refused_start() {
    local out err rc lines fail=0
    out=$(mktemp) err=$(mktemp)
    "$@" >"$out" 2>"$err"
    rc=$?
    [[ $rc -eq 1 ]] || { echo "exit code $rc, expected 1"; fail=1; }
    [[ ! -s "$out" ]] || { echo "unexpected standard output:"; cat "$out"; fail=1; }
    lines=$(wc -l <"$err")
    [[ $lines -eq 1 ]] || { echo "expected one line on standard error, got $lines:"; cat "$err"; fail=1; }
    echo "standard error: $(cat "$err")"
    rm -f "$out" "$err"
    return $fail
}
