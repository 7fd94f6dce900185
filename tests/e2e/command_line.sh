#!/usr/bin/env bash
# The program's arguments from a shell: --version and --help print on standard
# output and exit 0 without opening a window (1, with the reason, when standard
# output takes nothing); anything else is one line on standard error and exit 2. Usage: command_line.sh PROGRAM [VERSION]; with
# WINE set, PROGRAM is the Windows build and runs under that loader.
set -uo pipefail
prog=$1
version=$2
run=("$prog")
if [[ -n "${WINE:-}" ]]; then
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX WINEDEBUG=-all
    trap 'bash "$(dirname "$0")/../../cmake/wine_prefix.sh" remove' EXIT
    bash "$(dirname "$0")/../../cmake/wine_prefix.sh" make >/dev/null
    run=("$WINE" "$prog")
fi
# No display: a start that tried to open the window would fail with exit 1.
unset DISPLAY WAYLAND_DISPLAY
out=$(mktemp) err=$(mktemp)
failed=0
check() {  # expected-exit expected-stdout-pattern expected-stderr-lines args...
    local want_rc=$1 want_out=$2 want_err_lines=$3
    shift 3
    timeout 30 "${run[@]}" "$@" >"$out" 2>"$err"
    local rc=$?
    local got_out got_err_lines
    got_out=$(tr -d '\r' <"$out")
    got_err_lines=$(tr -d '\r' <"$err" | wc -l)
    if [[ $rc != "$want_rc" ]] || ! grep -qE "$want_out" <<<"$got_out$([[ -z $want_out ]] && echo)" ||
        [[ $got_err_lines != "$want_err_lines" ]]; then
        echo "FAIL: ondrel $*: exit $rc (want $want_rc), stdout:"
        cat "$out"
        echo "stderr ($got_err_lines lines, want $want_err_lines):"
        cat "$err"
        failed=1
    fi
}
check 0 "^ondrel ${version//./\\.}$" 0 --version
check 0 "^usage: ondrel" 0 --help
check 2 "^$" 1 --no-such-option
check 2 "^$" 1 two words
# Standard output that takes nothing: the failed write is said, exit 1.
for option in --version --help; do
    timeout 30 "${run[@]}" "$option" >/dev/full 2>"$err"
    rc=$?
    if [[ $rc != 1 || $(tr -d '\r' <"$err") != "ondrel: cannot write to standard output: "* ]]; then
        echo "FAIL: ondrel $option >/dev/full: exit $rc (want 1), stderr:"
        cat "$err"
        failed=1
    fi
done
rm -f "$out" "$err"
exit $failed
