#!/usr/bin/env bash
# Remakes the sounds and music of the default data with the sound maker:
#   tools/soundmaker/make-sounds.sh SOUNDMAKER [DATA-FOLDER]
set -euo pipefail

tool="$1"
data="${2:-$(dirname "$0")/../../data}"
mkdir -p "$data/sound"
"$tool" "$data/sound"
