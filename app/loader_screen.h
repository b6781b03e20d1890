// The loader screen shown while the demo description is read and the scenes are prepared: a
// background fading from white (progress 0) to black (progress 1), the picture "loader.jpg"
// over the whole screen and "loader_bar.jpg" cut off at the progress.  Missing pictures are
// simply not drawn.  Escape while it shows ends the process with code 1.
//
//   initLoaderScreen();           // once, after the device exists
//   drawLoaderFrame(0.0f);        // then as loading advances (0.1 .. 1.0 from Demo::prepare)
#pragma once

#include <cstdint>

#include "render/textures/texture_handle.h"

extern int32_t loaderWidth;
extern int32_t loaderHeight;
extern TextureHandle loaderTexture;
extern TextureHandle loaderBarTexture;

void initLoaderScreen();
void drawLoaderFrame(float progress);
void drawLoaderQuad(const TextureHandle& texture, float fraction);
