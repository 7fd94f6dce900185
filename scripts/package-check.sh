#!/usr/bin/env bash
# Builds the Debian package of the release build, installs it on this machine
# as a user would (apt-get install ./ondrel_*.deb), checks what it installed
# and starts the installed program under Xvfb from PATH, then removes the
# package again and checks nothing of it is left. It installs into the system,
# so CI runs it; run it by hand only where that is wanted.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
cmake --preset release >/dev/null
cmake --build --preset release -j "$(bash scripts/jobs.sh)" --target package >/dev/null
deb=$(ls build/release/ondrel_*_amd64.deb)
echo "package-check: $deb"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# Errors and warnings fail; what lintian says beyond them is shown.
if ! lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1); then
    echo "$lintian_out"
    echo "package-check: lintian found errors or warnings"
    exit 1
fi
grep -v 'running with root privileges' <<<"$lintian_out" || true

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ondrel >/dev/null 2>&1 || true' EXIT
[[ $(command -v ondrel) == /usr/bin/ondrel ]]
version=$(ondrel --version)
echo "package-check: $version"
[[ $version == "ondrel $(sed -n 's/^project(Ondrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ]]
desktop-file-validate /usr/share/applications/org.ondrel.Ondrel.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.ondrel.Ondrel.metainfo.xml >/dev/null
man -w ondrel >/dev/null
# The example scenes, every one of the source's, where the Open dialog starts.
for scene in examples/scenes/*.ondrel; do
    cmp -s "$scene" "/usr/share/ondrel/examples/$(basename "$scene")"
done
for size in 16 32 48 256; do
    [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/org.ondrel.Ondrel.png ]]
    [[ -f /usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-ondrel-scene.png ]]
done

# A scene file is known by its type, on a plain desktop and on one that asks
# GLib, and the menu entry is what opens it.
scene=examples/scenes/demo.ondrel
for desktop in "" GNOME; do
    type=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$scene")
    echo "package-check: ${desktop:-a plain desktop} takes $scene for $type"
    [[ $type == application/x-ondrel-scene ]]
done
opener=$(XDG_CONFIG_HOME=$(mktemp -d) xdg-mime query default application/x-ondrel-scene)
echo "package-check: opened with $opener"
[[ $opener == org.ondrel.Ondrel.desktop ]]

# The installed program opens its window and closes cleanly, found by name.
SDL_AUDIODRIVER=dummy bash tests/e2e/installed_program.sh ondrel \
    build/release/tests/e2e/close_window

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ondrel >/dev/null
trap - EXIT
if dpkg-query -W -f='${Status}' ondrel 2>/dev/null | grep -q 'install ok installed' ||
    [[ -e /usr/bin/ondrel || -e /usr/share/applications/org.ondrel.Ondrel.desktop ||
       -e /usr/share/metainfo/org.ondrel.Ondrel.metainfo.xml ||
       -e /usr/share/mime/packages/org.ondrel.Ondrel.xml ]]; then
    echo "package-check: the removed package left files behind"
    exit 1
fi
echo "package-check: built, installed, started, removed"
