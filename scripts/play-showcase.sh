#!/usr/bin/env bash
# Installs what Quill needs, builds the player and the pack tool, makes the showcase's music and
# pictures with its generator scripts, packs demos/showcase into out/showcase/demo.dat and plays
# it. With a display it plays on screen with its music (the setup dialog first, preset to a
# window). Without one it captures the whole demo at 30 frames per second with its audio.wav,
# makes a contact sheet (one PNG, a thumbnail every two seconds) and, where ffmpeg is installed,
# a video, and prints where they are.
#   scripts/play-showcase.sh
# QUILL_BUILD=DIR builds in (or reuses) another build folder than build/; QUILL_CAPTURE_MODE=WxH
# changes the capture's size (default 640x480).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
showcase="$root/demos/showcase"
build="${QUILL_BUILD:-$root/build}"
out="$root/out/showcase"

bash "$root/scripts/install-deps.sh"
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quill quill-pack -j"$(nproc)"

python3 "$showcase/tools/make_assets.py" "$showcase"
python3 "$showcase/tools/make_music.py" "$showcase/music.mod"

# The pack holds the demo's own files, not its generators in tools/.
mkdir -p "$out"
"$build/tools/pack/quill-pack" create "$showcase" "$out/demo.dat" --exclude tools --exclude '.*'
echo "play-showcase: packed $out/demo.dat"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cd "$out"
  exec "$build/app/quill" --windowed demo.dat
fi

frames="$out/frames"
rm -rf "$frames"
cd "$out"
# The demo ends itself (endDemo() at its last time tag), which ends the capture.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/app/quill" --capture "$frames" --fps 30 --mode "${QUILL_CAPTURE_MODE:-640x480}" demo.dat

sheet="$out/contact-sheet.png"
if command -v montage >/dev/null; then
  montage $(ls "$frames"/frame_*.png | awk 'NR % 60 == 1') \
    -tile 6x -geometry 256x192+2+2 -background black "$sheet"
else
  sheet="(no contact sheet: ImageMagick's montage is not installed)"
fi

echo "play-showcase: no display here; the frames are in $frames (frame_00000.png ...)"
echo "play-showcase: the sound of the capture is $frames/audio.wav"
echo "play-showcase: contact sheet: $sheet"
if command -v ffmpeg >/dev/null; then
  if ffmpeg -loglevel error -y -framerate 30 -i "$frames/frame_%05d.png" -i "$frames/audio.wav" \
      -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$out/showcase.mp4"; then
    echo "play-showcase: video: $out/showcase.mp4"
  else
    echo "play-showcase: ffmpeg could not make the video (the frames and sound are there)"
  fi
fi
