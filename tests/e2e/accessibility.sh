#!/usr/bin/env bash
# The real program on an accessibility bus of its own: a session bus started
# for the test, on which the AT-SPI bus and registry start as they are asked
# for, and accessibility.py reading and operating its window as a screen
# reader would. Then the window closes as usual.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool dbus-run-session -- "$@"
if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
    echo "skipped: the system's python3 has no pyatspi"
    exit 77
fi
if [[ -z "${ONDREL_INSIDE_DBUS:-}" ]]; then
    export ONDREL_INSIDE_DBUS=1
    # The bus daemon's own complaints (a file limit it may not raise) go to the log.
    exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi

# Under the asan preset the leak checker's end-of-run statistics are not the
# program's own output.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
SDL_AUDIODRIVER=dummy "$prog" >"$work/out" 2>&1 &
pid=$!
wid=$(wait_for_window)
fail=0
/usr/bin/python3 "$here/accessibility.py" "$wid" || fail=1
"$close_window" "$wid"
if ! wait_until_ended "$pid"; then
    echo "still running five seconds after the close"
    exit 1
fi
wait "$pid" || { echo "exit code $?"; fail=1; }
pid=""
if [[ -s "$work/out" ]]; then
    echo "the program printed:"
    cat "$work/out"
    fail=1
fi
exit $fail
