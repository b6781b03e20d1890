#!/usr/bin/env bash
# Installs what Quill needs, builds the player and the pack tool, makes the showcase's music and
# pictures with its generator scripts, packs demos/showcase into out/showcase/demo.dat and plays
# it. With a display it plays on screen with its music (the setup dialog first, preset to a
# window). Without one it renders the whole demo at 30 frames per second straight into a video
# with its music (quill --video, through ffmpeg, which this script installs), makes a contact
# sheet from the video (one PNG, a thumbnail every two seconds), and prints where they are.
#   scripts/play-showcase.sh
# QUILL_BUILD=DIR builds in (or reuses) another build folder than build/; QUILL_CAPTURE_MODE=WxH
# changes the capture's size (default 640x480).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
showcase="$root/demos/showcase"
build="${QUILL_BUILD:-$root/build}"
out="$root/out/showcase"

bash "$root/scripts/install-deps.sh"
# The video encoder of the capture: only this script needs it.
if ! command -v ffmpeg >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends ffmpeg
fi
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quill quill-pack -j"$(nproc)"

python3 "$showcase/tools/make_assets.py" "$showcase"
python3 "$showcase/tools/make_late_assets.py" "$showcase"

# The pack holds the demo's own files, not its generators in tools/.
mkdir -p "$out"
"$build/tools/pack/quill-pack" create "$showcase" "$out/demo.dat" --exclude tools --exclude '.*'
echo "play-showcase: packed $out/demo.dat"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cd "$out"
  exec "$build/app/quill" --windowed demo.dat
fi

video="$out/showcase.mp4"
cd "$out"
# The demo ends itself (endDemo() at its last time tag), which ends the capture.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/app/quill" --video "$video" --fps 30 --mode "${QUILL_CAPTURE_MODE:-640x480}" demo.dat
echo "play-showcase: no display here; the video with its sound: $video"

sheet="$out/contact-sheet.png"
if command -v montage >/dev/null; then
  thumbnails=$(mktemp -d)
  ffmpeg -loglevel error -i "$video" -vf fps=1/2 "$thumbnails/thumb_%03d.png"
  montage "$thumbnails"/thumb_*.png -tile 6x -geometry 256x192+2+2 -background black "$sheet"
  rm -rf "$thumbnails"
else
  sheet="(no contact sheet: ImageMagick's montage is not installed)"
fi
echo "play-showcase: contact sheet: $sheet"
