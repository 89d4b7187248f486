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

# The pixel size ("32x32") of a texture file's first texture, from its
# headers, which the art tool writes in the file's first 64 bytes.
pixel_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -v -N64 "$1" | tr '\n' ' ')
    local table=$((bytes[8] << 24 | bytes[9] << 16 | bytes[10] << 8 | bytes[11]))
    local header=$((bytes[table] << 24 | bytes[table + 1] << 16 | bytes[table + 2] << 8 | bytes[table + 3]))
    if ((table + 4 > ${#bytes[@]} || header + 4 > ${#bytes[@]})); then
        echo "make-data: $1: its texture header lies past its first 64 bytes" >&2
        return 1
    fi
    echo "$((bytes[header + 2] << 8 | bytes[header + 3]))x$((bytes[header] << 8 | bytes[header + 1]))"
}

# The list of the game's own files, which the game tells from a mod's by it:
# every file of the data folder and its size (a texture file's with its
# pixel size between them), and the start-up pictures the game finds beside
# the data folder, named from it ("../splash/..."), in the order of their
# paths.
{
    (cd "$disc/data" && find . -type f ! -name 'Manifest.txt*' -printf '%s %P\n')
    (cd "$disc" && find splash StrapScreens -type f -printf '%s ../%p\n')
} | LC_ALL=C sort -t ' ' -k 2 | while read -r size path; do
    if [[ $path == *.tpl ]]; then
        echo "$size $(pixel_size "$disc/data/$path") $path"
    else
        echo "$size $path"
    fi
done >"$disc/data/Manifest.txt.new"
mv "$disc/data/Manifest.txt.new" "$disc/data/Manifest.txt"
