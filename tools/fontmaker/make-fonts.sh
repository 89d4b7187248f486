#!/usr/bin/env bash
# Remakes the fonts of the default data (the engine font, the game's default
# font and the floating texts' font) with the font maker:
#   tools/fontmaker/make-fonts.sh FONTMAKER [DATA-FOLDER]
set -euo pipefail

tool="$1"
data="${2:-$(dirname "$0")/../../data}"
mkdir -p "$data/locale/fonts"
"$tool" Engine 2 "$data/locale/fonts"
"$tool" Zarel3 3 "$data/locale/fonts"
"$tool" FloatingText 3 "$data/locale/fonts"
