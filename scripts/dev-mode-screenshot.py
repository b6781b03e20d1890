#!/usr/bin/env python3
"""Makes docs/images/dev-mode.png: `quill --dev` on a copy of the showcase under a virtual X
server (Xvfb), after a jump to a time tag, with a typo saved into the scriplet on screen so the
overlay shows the compiler's message while the last good version goes on drawing.

    scripts/dev-mode-screenshot.py [BUILD_FOLDER]    (default: build)

Needs Xvfb, xdotool and xwd (scripts/install-deps.sh installs them) and a built `quill`.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

WIDTH, HEIGHT = 960, 540
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rgb_rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def window_rows(dump, left, top, width, height):
    """The RGB rows of a rectangle of an xwd dump of a 24- or 32-bit TrueColor screen."""
    header = struct.unpack(">25I", dump[:100])
    header_size, bits_per_pixel, bytes_per_line, colours = header[0], header[11], header[12], header[19]
    start = header_size + colours * 12
    step = bits_per_pixel // 8
    rows = []
    for y in range(top, top + height):
        line = dump[start + y * bytes_per_line:start + (y + 1) * bytes_per_line]
        row = bytearray()
        for x in range(left, left + width):
            blue, green, red = line[x * step:x * step + 3]
            row += bytes((red, green, blue))
        rows.append(bytes(row))
    return rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    quill = os.path.join(build, "app", "quill")
    work = tempfile.mkdtemp(prefix="quill-dev-shot-")
    demo = os.path.join(work, "showcase")
    shutil.copytree(os.path.join(root, "demos", "showcase"), demo)
    # The generators find the player's shipped files beside themselves: they run from the source.
    tools = os.path.join(root, "demos", "showcase", "tools")
    for generator in ("make_assets.py", "make_late_assets.py"):
        subprocess.run([sys.executable, os.path.join(tools, generator), demo], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(tools, "make_music.py"), os.path.join(demo, "music.mod")],
                   check=True, stdout=subprocess.DEVNULL)

    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-br"], pass_fds=(write_end,))
    os.close(write_end)
    display = ":" + os.read(read_end, 64).decode().strip()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", QUILL_NO_MESSAGE_BOXES="1")
    player = subprocess.Popen([quill, "--dev", "--mode", f"{WIDTH}x{HEIGHT}", os.path.join(demo, "main.demo")], env=env)
    try:
        time.sleep(5)
        # To the drop (the third time tag), a little into it, then a typo in the scriplet of the
        # orb on screen.
        subprocess.run(["xdotool", "key", "3", "Right", "Right"], env=env, check=True)
        time.sleep(1.5)
        scriplet = os.path.join(demo, "orb.scr")
        with open(scriplet) as source:
            lines = source.read().split("\n")
        for index, line in enumerate(lines):
            if line.strip().endswith(";") and not line.startswith("//") and index > 10:
                lines[index] = line.rstrip(";")
                break
        with open(scriplet, "w") as source:
            source.write("\n".join(lines))
        time.sleep(1.5)
        dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, check=True).stdout
    finally:
        player.terminate()
        player.wait()
        server.terminate()
        server.wait()
    left, top = (SCREEN_WIDTH - WIDTH) // 2, (SCREEN_HEIGHT - HEIGHT) // 2
    out = os.path.join(root, "docs", "images", "dev-mode.png")
    write_png(out, WIDTH, HEIGHT, window_rows(dump, left, top, WIDTH, HEIGHT))
    shutil.rmtree(work)
    print(out)


if __name__ == "__main__":
    main()
