#!/usr/bin/env bash
# Without a display the program cannot open its window: it exits with 1 and
# says why in one line on standard error, with SDL choosing its video driver as
# on a user's machine and no runtime folder (where a Wayland compositor would be
# looked for).
set -uo pipefail
prog=$1
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 20 "$prog" >"$out" 2>"$err"
rc=$?

fail=0
[[ $rc -eq 1 ]] || { echo "exit code $rc, expected 1"; fail=1; }
[[ ! -s "$out" ]] || { echo "unexpected standard output:"; cat "$out"; fail=1; }
lines=$(wc -l <"$err")
[[ $lines -eq 1 ]] || { echo "expected one line on standard error, got $lines:"; cat "$err"; fail=1; }
echo "standard error: $(cat "$err")"
exit $fail
