#!/usr/bin/env bash
# Makes the showcase's pictures in docs/images/ from the demo itself: a frame of four parts
# (showcase-opening.png, showcase-drop.png, showcase-calm.png, showcase-finale.png, 640 x 480)
# and a contact sheet of the whole demo, a thumbnail every two seconds
# (showcase-contact-sheet.png). The demo is prepared in a scratch folder by its own generators
# and captured headlessly by the player; ImageMagick's montage lays out the sheet.
#   scripts/showcase-pictures.sh [BUILD_FOLDER]   (default: build/, with quill already built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
quill="$build/app/quill"
images="$root/docs/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find "$root/demos/showcase" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$work" \;
python3 "$root/demos/showcase/tools/make_assets.py" "$work" >/dev/null
python3 "$root/demos/showcase/tools/make_late_assets.py" "$work"

capture() {
  (cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUILL_NO_MESSAGE_BOXES=1 \
    "$quill" --capture "$@" main.demo 2>/dev/null)
}

# NAME SECONDS: the title with its subtitle, the drop just after a snare (46.08 + 0.48 + 10 x
# 0.96 s) so its name is lit, the serpent among the ruins, and the finale's crates.
while read -r name seconds; do
  capture "$work/$name" --fps 4 --from "$seconds" --frames 1 --mode 640x480
  cp "$work/$name/frame_00000.png" "$images/showcase-$name.png"
done <<'FRAMES'
opening 12.5
drop 56.25
calm 92
finale 120
FRAMES

capture "$work/sheet" --fps 1/2 --mode 192x144
montage "$work"/sheet/frame_*.png -tile 8x -geometry 192x144+2+2 -background black \
  "$images/showcase-contact-sheet.png"
echo "showcase-pictures: $images/showcase-{opening,drop,calm,finale,contact-sheet}.png"
