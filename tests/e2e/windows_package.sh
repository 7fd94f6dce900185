#!/usr/bin/env bash
# The Windows download as a user gets it: the ZIP made by the build's CPack
# configuration unpacks into one folder ondrel-VERSION holding the stripped
# ondrel.exe, README.txt, the licence texts and the example scenes in
# examples/ (every scene file of examples/scenes), and the exe carries no build
# time (the same source gives the same bytes). Usage: windows_package.sh
# BUILD_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
zip=$work/ondrel-$version-windows-x86_64.zip
python3 - "$zip" "$version" "$work/unpacked" "$here/../../examples/scenes" <<'PY'
import os, sys, zipfile
zip_path, version, out, examples = sys.argv[1:]
names = sorted(zipfile.ZipFile(zip_path).namelist())
folder = f"ondrel-{version}/"
scenes = [f"examples/{n}" for n in os.listdir(examples) if n.endswith(".ondrel")]
want = sorted([folder, folder + "examples/"] + [folder + n for n in
              ["LICENSE.txt", "README.txt", "THIRD-PARTY-NOTICES.txt", "ondrel.exe"] + scenes])
if names != want:
    sys.exit(f"the ZIP holds {names}, not {want}")
zipfile.ZipFile(zip_path).extractall(out)
readme = open(f"{out}/{folder}README.txt", "rb").read()
if b"\r\n" not in readme or b"@" in readme or b"1607" not in readme:
    sys.exit("README.txt is not the configured text with Windows line ends")
PY
exe=$work/unpacked/ondrel-$version/ondrel.exe
python3 "$here/pe_timestamps.py" "$exe"
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q debug_info; then
    echo "the packaged exe still has its debug information"
    exit 1
fi
echo "ondrel-$version-windows-x86_64.zip: one folder, four files and the examples, no time stamps"
