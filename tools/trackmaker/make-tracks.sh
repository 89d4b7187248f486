#!/usr/bin/env bash
# Remakes every map's track file from its source in this folder:
#   tools/trackmaker/make-tracks.sh
# QUIL_BUILD_DIR chooses the build folder (build/release). Running it twice
# gives the same bytes.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="${QUIL_BUILD_DIR:-$root/build/release}"
cmake --build "$build" -j3 --target trackmaker
for source in "$root"/tools/trackmaker/*.txt; do
    map=$(basename "$source" .txt)
    "$build/trackmaker" "$source" "$root/data/maps/$map/path.zr3trk"
done
# A map's further tracks share its curves; only their gameplay data differs.
# The caravans' tracks run a map at an even pace for its timed levels; the
# gentle one at half the main track's pace for the adventure's first stage;
# the quarry's swift one a third faster than its main track, for its
# close-spaced caravans.
for extra in "geb caravans" "geb gentle" "quarry swift" "palmgrove caravans" "Map02 caravans" "dunes caravans" \
    "riverbank caravans" "quarry caravans" "temple caravans" "necropolis caravans" \
    "oasis swift" "temple swift"; do
    read -r map track <<< "$extra"
    "$build/trackmaker" "$root/tools/trackmaker/$map.txt" "$root/data/maps/$map/$track.zr3trk"
done
# The pyramid's caravans' track has a source of its own in caravans/: the
# main track's curves with a short last stretch on each rise, so that the
# gate at the door holds a caravan back only from that stretch.
for source in "$root"/tools/trackmaker/caravans/*.txt; do
    map=$(basename "$source" .txt)
    "$build/trackmaker" "$source" "$root/data/maps/$map/caravans.zr3trk"
done
