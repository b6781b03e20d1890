#!/bin/sh
# Makes the example's files that are not written by hand: its font, title.mini and title.tga,
# baked with quill-font from the system's DejaVu Sans Bold (Debian package fonts-dejavu-core),
# and the splash picture every demo needs at start-up, which here is the font's glyph sheet
# (the player tells picture formats by their content, not by the name).
# Usage: make_assets.sh QUILL_FONT [OUTPUT_FOLDER]   (default: this folder)
set -eu
tool=$1
out=${2:-$(dirname "$0")}
"$tool" "DejaVu Sans:bold" --size 48 --chars 32-126 --padding 2 -o "$out/title"
cp "$out/title.tga" "$out/splash.jpg"
