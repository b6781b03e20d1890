/*
 * Opens the output file, creates a libspng encoder and sets an 8-bit truecolour header,
 * compression level 1 and the Sub filter, then encodes the whole picture in one call. The file and
 * the context are held by unique_ptrs, so each early return releases them.
 */
#include "platform/image/png_writer.h"

#include <spng.h>

#include <cstdio>
#include <memory>

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0 || !rgb) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!context) return false;
  spng_ihdr header{};
  header.width = static_cast<uint32_t>(width);
  header.height = static_cast<uint32_t>(height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // `rgb` must hold this many bytes: tight rows of 3 bytes per pixel.
  const size_t bytes = static_cast<size_t>(width) * height * 3;
  bool written = spng_set_png_file(context.get(), file.get()) == 0 &&
                 spng_set_ihdr(context.get(), &header) == 0 &&
                 spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, 1) == 0 &&
                 spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB) == 0 &&
                 spng_encode_image(context.get(), rgb, bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0;
  // Frees the encoder before the file is closed. The result of fclose counts toward success,
  // because buffered writes can fail only when the file is closed.
  context.reset();
  written = std::fclose(file.release()) == 0 && written;
  return written;
}
