#!/usr/bin/env bash
# Remakes every generated file of the default data (data/) and of the save
# banner (banner/): builds the art tool, then runs all its families.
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
