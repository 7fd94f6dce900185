#!/usr/bin/env bash
# Text without fontconfig's help, and no start without any text. With an empty
# fontconfig configuration the program opens the installed font files itself:
# its side panel looks exactly as in a normal run, and nothing is printed.
# With no font file to be found at all (a private mount hides the system's
# fonts), it refuses to start: exit code 1, one line on standard error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool convert compare -- "$@"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
cat >"$work/empty.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
XML
fail=0

# Screenshot of the panel's upper part (headings, lists, sliders: nothing
# there moves) into $1, then the program is ended.
panel_shot() {
    start_program
    sleep 1
    import -window root -crop "264x400+$X+$Y" +repage "$1"
    kill "$pid"
    wait "$pid" || true
    pid=""
}

panel_shot "$work/normal.png"
FONTCONFIG_FILE="$work/empty.conf" panel_shot "$work/fallback.png"
differing=$(compare -metric AE "$work/normal.png" "$work/fallback.png" /dev/null 2>&1 || true)
if [[ "$differing" == 0 ]]; then
    echo "empty fontconfig configuration: the panel is drawn as in a normal run"
else
    echo "empty fontconfig configuration: $differing panel pixels differ from a normal run"
    fail=1
fi
if [[ -s "$work/stderr" ]]; then
    echo "unexpected standard error:"
    cat "$work/stderr"
    fail=1
fi

# The private mount needs an unprivileged user namespace.
if unshare -rm true 2>/dev/null; then
    for config in "$work/empty.conf" ""; do
        echo "no font files, fontconfig configuration ${config:-of the system}:"
        expect_refused_start unshare -rm sh -c \
            'mount -t tmpfs none /usr/share/fonts && exec env ${2:+FONTCONFIG_FILE=$2} "$1"' \
            sh "$prog" "$config" || fail=1
    done
else
    echo "skipped the start without fonts: no user namespaces here"
fi
exit $fail
