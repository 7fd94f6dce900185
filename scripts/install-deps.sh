#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ondrel need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists
# only when something is. Uses sudo only when not already root. A caller that
# has installed everything already (CI, before its stages) sets
# ONDREL_DEPS_INSTALLED=1, and then nothing is asked at all.
set -euo pipefail
[[ ${ONDREL_DEPS_INSTALLED:-} == 1 ]] && exit 0

build_pkgs=(cmake g++ pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
            libcanberra-dev libasound2-dev libx11-dev libxext-dev libxrender-dev libgtk-3-dev libatk1.0-dev
            libatk-bridge2.0-dev nlohmann-json3-dev
            libgtest-dev libbenchmark-dev fonts-open-sans librsvg2-bin libstb-dev)
# The accessibility test reads the window over AT-SPI on a session bus of its own.
e2e_pkgs=(xvfb xauth xdotool imagemagick sox x11-xserver-utils dbus-daemon at-spi2-core
          python3-pyatspi)
# clang's sanitizer runtime and libFuzzer, for the fuzzing preset.
fuzz_pkgs=(clang libclang-rt-14-dev)
# The Windows build (MinGW-w64, GoogleTest's sources, the icon tools) and Wine,
# which runs its tests; the Wine e2e test also needs the e2e packages.
windows_pkgs=(g++-mingw-w64-x86-64 googletest librsvg2-bin icoutils wine64 libx11-dev
              nlohmann-json3-dev libstb-dev)
# The Debian package: its dependencies from the binary, and the checks of what
# it installs (scripts/package-check.sh): the scene file's type as a plain
# desktop (File::MimeInfo) and a GLib one (gio) read it.
package_pkgs=(dpkg-dev lintian desktop-file-utils appstream man-db xdg-utils shared-mime-info
              libfile-mimeinfo-perl libglib2.0-bin)

# One or more groups, installed in one go (CI names all it runs).
want=()
for group in "${@:-all}"; do
  case "$group" in
    build) want+=("${build_pkgs[@]}") ;;
    all) want+=("${build_pkgs[@]}" "${e2e_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
    windows) want+=(cmake "${windows_pkgs[@]}" "${e2e_pkgs[@]}" fonts-open-sans) ;;
    package) want+=("${build_pkgs[@]}" "${e2e_pkgs[@]}" "${package_pkgs[@]}") ;;
    *) echo "usage: $0 [build|all|windows|package]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${want[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; install these by hand: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "install-deps: not root and no sudo; install these by hand: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { "${sudo[@]}" apt-get update -qq && \
       "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get could not install: ${missing[*]}" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
