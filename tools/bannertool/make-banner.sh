#!/usr/bin/env bash
# Makes the save banner's texture files on the disc:
#   tools/bannertool/make-banner.sh IMAGETOOL BANNERTOOL DISC-FOLDER
# DISC-FOLDER/banner/saveBanner.tpl holds the banner picture and
# DISC-FOLDER/banner/saveIcon.tpl the eight icon frames, all RGB5A3.
set -euo pipefail

imagetool="$1"
bannertool="$2"
disc="$3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bannertool" pictures "$work"
"$imagetool" --format RGB5A3 "$work/banner.png" "$work/banner.tpl"
icons=()
for frame in 0 1 2 3 4 5 6 7; do
    "$imagetool" --format RGB5A3 "$work/icon$frame.png" "$work/icon$frame.tpl"
    icons+=("$work/icon$frame.tpl")
done
mkdir -p "$disc/banner"
cp "$work/banner.tpl" "$disc/banner/saveBanner.tpl"
"$bannertool" join "$disc/banner/saveIcon.tpl" "${icons[@]}"
