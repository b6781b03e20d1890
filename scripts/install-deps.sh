#!/usr/bin/env bash
# Installs every Debian package Quill needs to build, run, test, benchmark and fuzz.
# Safe to run twice: packages already present are left alone, and apt is only asked
# when something is missing.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, GL context (EGL on Mesa's llvmpipe when there is no display), audio output; the graphics device links libOpenGL
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglu1-mesa-dev libopengl-dev
  # script engine
  angelscript-dev
  # packed data (zlib also inflates compressed mesh files)
  zlib1g-dev liblzma-dev
  # system fonts (fontconfig, FreeType) for extruded text meshes and quill-font, and a face to
  # find (the GLU tessellator triangulates the outlines)
  libfontconfig-dev libfreetype-dev fonts-dejavu-core
  # the showcase's lettering is baked from DejaVu Sans ExtraLight
  fonts-dejavu-extra
  # the mesh benchmark's baseline: Assimp reading the same mesh files
  libassimp-dev
  # images (JPEG by libjpeg-turbo, the rest by stb_image)
  libstb-dev libjpeg62-turbo-dev
  # the on-screen setup dialog (Dear ImGui with its SDL2 and OpenGL 3 backends)
  libimgui-dev
  # effects: HLSL -> SPIR-V -> GLSL
  glslang-dev spirv-cross libspirv-cross-c-shared-dev spirv-headers
  # rigid-body solver of the physics scenes
  libbullet-dev
  # music and sound
  libopenmpt-dev libsndfile1-dev libkissfft-dev
  # the desktop tests: a virtual X server, real mouse clicks, screenshots of the root window
  xvfb xdotool x11-apps
  # capture: fast PNG encoding
  libspng-dev
  # precomputed radiance transfer: rays and clustered PCA
  libembree-dev libeigen3-dev
  # showcase asset generators and contact sheets
  python3 imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
