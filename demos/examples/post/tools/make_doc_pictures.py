#!/usr/bin/env python3
"""Makes the pictures of docs/post-processing.md: plays pictures.demo in a headless capture
(one frame a second, 400 x 300) and keeps frame k, which shows the picture through effect k.

    make_doc_pictures.py QUILL [OUTPUT_FOLDER]   (default: docs/images of this checkout)

QUILL is the player executable (build/app/quill).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import make_assets  # noqa: E402

# Frame k of pictures.demo and the name its picture gets.
PICTURES = ["before", "blur-recipe", "bloom", "tone-mapping", "vignette", "film-grain",
            "chromatic-split", "color-grading"]


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 1
    quill = os.path.abspath(argv[1])
    output = argv[2] if len(argv) == 3 else os.path.join(EXAMPLE, "..", "..", "..", "docs", "images")
    with tempfile.TemporaryDirectory() as demo:
        for name in os.listdir(EXAMPLE):
            if name.endswith((".scr", ".demo")):
                shutil.copyfile(os.path.join(EXAMPLE, name), os.path.join(demo, name))
        make_assets.main(["make_assets.py", demo])
        environment = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                           QUILL_NO_MESSAGE_BOXES="1")
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        subprocess.run([quill, "--capture", "frames", "--fps", "1", "--frames", str(len(PICTURES)),
                        "--mode", "400x300", "pictures.demo"], cwd=demo, env=environment,
                       check=True, stdout=subprocess.DEVNULL)
        for k, name in enumerate(PICTURES):
            shutil.copyfile(os.path.join(demo, "frames", "frame_%05d.png" % k),
                            os.path.join(output, "post-%s.png" % name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
