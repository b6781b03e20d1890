#!/usr/bin/env bash
# Installs what Quill needs, builds it and plays demos/showcase from its folder of loose files.
# With a display it plays on screen; without one it captures the demo offline and says where
# the frames are.
#   scripts/play-showcase.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
showcase="$root/demos/showcase"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
python3 "$showcase/tools/make_assets.py" "$showcase"

# The splash is read from the folder the player starts in, so it starts in the demo's folder.
cd "$showcase"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/app/quill" --no-dialog main.demo
fi

# The demo's length: the latest scene end in the description (10 s when there is none).
seconds=$(python3 - main.demo <<'PY'
import sys
words = open(sys.argv[1]).read().split()
ends = [float(words[i + 4]) for i, w in enumerate(words) if w.endswith("{SCENE") and i + 4 < len(words)]
ends = [e for e in ends if e > 0]
print(max(ends) if ends else 10)
PY
)
out="$root/out/showcase"
"$root/build/app/quill" --capture "$out" --seconds "$seconds" main.demo
echo "play-showcase: no display here; the frames are in $out (frame_00000.png ...)"
