#!/usr/bin/env bash
# Converts every PNG picture under a source folder into a texture file at the
# same relative place under the data folder:
#   tools/imagetool/convert-tree.sh IMAGETOOL SOURCE-FOLDER DATA-FOLDER [imagetool options]
# A picture with alpha also gets its "_alpha" companion; a picture already
# named "..._alpha.png" is converted as it is (grey becomes I8).
set -euo pipefail

tool="$1"
source="$2"
data="$3"
shift 3

find "$source" -name '*.png' -print0 | sort -z | while IFS= read -r -d '' picture; do
    relative="${picture#"$source"/}"
    output="$data/${relative%.png}.tpl"
    mkdir -p "$(dirname "$output")"
    case "$relative" in
        *_alpha.png) "$tool" "$@" "$picture" "$output" ;;
        *) "$tool" --split-alpha "$@" "$picture" "$output" ;;
    esac
done
