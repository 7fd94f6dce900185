#!/usr/bin/env bash
# The program as a command on PATH (an installed package) opens its window on a
# virtual X server and ends with exit code 0 when the window is closed.
# Usage: installed_program.sh COMMAND CLOSE_WINDOW
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool -- "$@"
fail=0
"$prog" &
pid=$!
id=$(wait_for_window) || exit 1
echo "the window of '$prog' appeared"
close_and_expect_clean_exit "$close_window" "$id"
exit $fail
