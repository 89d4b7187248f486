#!/usr/bin/env bash
# Remakes every generated file of the default data (data/) and of the save
# banner (banner/): builds the art tool, runs all its families, then lists
# the data folder's files with their sizes (data/Manifest.txt).
#   tools/make-data.sh [DISC-FOLDER]
# DISC-FOLDER defaults to this checkout; QUIL_BUILD_DIR chooses the build
# folder (build/release). Running it twice gives the same bytes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
disc="${1:-$root}"
build="${QUIL_BUILD_DIR:-$root/build/release}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j3 --target artmaker
if [ ! -x "$build/artmaker" ]; then
    echo "make-data: the art tool was not built: install cairo and FreeType (scripts/setup)" >&2
    exit 1
fi
"$build/artmaker" all "$disc/data" "$disc/banner" >/dev/null

# The list of the game's own files, which the game tells from a mod's by it:
# every file of the data folder and its size, and the start-up pictures the
# game finds beside the data folder, named from it ("../splash/..."), in
# the order of their paths.
{
    (cd "$disc/data" && find . -type f ! -name 'Manifest.txt*' -printf '%s %P\n')
    (cd "$disc" && find splash StrapScreens -type f -printf '%s ../%p\n')
} | LC_ALL=C sort -t ' ' -k 2 >"$disc/data/Manifest.txt.new"
mv "$disc/data/Manifest.txt.new" "$disc/data/Manifest.txt"
