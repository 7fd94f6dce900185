#!/usr/bin/env bash
# Pictures of the lessons for docs/lessons/: each lesson opened in the real
# program under a virtual X server (a small screen, so the window and its
# pictures are small), left to run for a while, and its canvas saved through
# the program's own Save image (Ctrl+E) at 100 %, card and legend included.
#
#   bash scripts/lesson_pictures.sh [PROGRAM] [SECONDS]
#
# PROGRAM is build/release/app/ondrel unless given; SECONDS (12 unless given)
# is how long each lesson runs first. Four run at once, each on its own server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prog=$(realpath "${1:-build/release/app/ondrel}")
seconds=${2:-12}
out=$root/docs/lessons
mkdir -p "$out"

picture() {
    local file=$1 name
    name=$(basename "$file" .ondrel)
    ONDREL_XVFB_SCREEN=1024x768x24 ONDREL_INSIDE_XVFB= \
        bash "$root/scripts/lesson_picture_one.sh" "$prog" "$file" "$out/$name.png" "$seconds" ||
        echo "no picture of $name"
}
export -f picture
export prog out seconds root
for file in examples/scenes/*.ondrel; do
    grep -q '"title"' "$file" && echo "$root/$file"
done | xargs -P 4 -I{} bash -c 'picture "$1"' _ {}
ls -l "$out"
