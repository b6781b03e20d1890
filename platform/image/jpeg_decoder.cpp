#include "platform/image/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr uint8_t kStartOfPicture = 0xD8;
constexpr int kMostScans = 1000;

// libjpeg reports an error by calling error_exit, which must not return: it jumps back to
// decodeJpeg. Warnings (a scan cut short, a marker out of place) are silent; the picture
// decodes as far as its data goes.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

void stopAfterTooManyScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMostScans) jumpOnError(common);
}

// Adobe writes CMYK inverted (0 = full ink), so each colour is its channel scaled by black.
// A row of inks takes as many bytes as a row of words: each pixel is turned in place.
void argbFromInvertedCmyk(uint32_t* row, int width) {
  for (int x = 0; x < width; ++x) {
    JSAMPLE cmyk[4];
    std::memcpy(cmyk, &row[x], 4);
    const auto scaled = [&](int channel) { return uint32_t(cmyk[channel] * cmyk[3] + 127) / 255; };
    row[x] = 0xFF000000u | scaled(0) << 16 | scaled(1) << 8 | scaled(2);
  }
}

// Rows straight into the picture's words, whose bytes in memory are B, G, R, A on a
// little-endian machine and A, R, G, B on a big-endian one.
constexpr J_COLOR_SPACE kArgbWordLayout =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// No object with a destructor may live here: an error jumps out past this frame.
void readPixels(jpeg_decompress_struct& info, ArgbImage& out) {
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = inks ? JCS_CMYK : kArgbWordLayout;
  jpeg_start_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  while (info.output_scanline < info.output_height) {
    uint32_t* row = &out.pixels[size_t(info.output_scanline) * size_t(out.width)];
    JSAMPROW target = reinterpret_cast<JSAMPROW>(row);
    jpeg_read_scanlines(&info, &target, 1);
    if (inks) argbFromInvertedCmyk(row, out.width);
  }
  jpeg_finish_decompress(&info);
}

}  // namespace

bool isJpeg(const uint8_t* bytes, size_t size) {
  size_t at = 0;
  while (at < size && bytes[at] == 0xFF) ++at;
  return at > 0 && at < size && bytes[at] == kStartOfPicture;
}

bool decodeJpeg(const uint8_t* bytes, size_t size, ArgbImage& out) {
  out = ArgbImage{};
  // libjpeg wants the marker's 0xFF right at the start: the fill before it is dropped.
  size_t start = 0;
  while (start + 1 < size && bytes[start + 1] == 0xFF) ++start;
  jpeg_decompress_struct info{};
  ErrorJump errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jumpOnError;
  errors.manager.emit_message = ignoreMessage;
  jpeg_progress_mgr scans{};
  scans.progress_monitor = stopAfterTooManyScans;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    out = ArgbImage{};
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &scans;
  jpeg_mem_src(&info, bytes + start, static_cast<unsigned long>(size - start));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
      info.image_height == 0 || info.image_width > unsigned(kMaxImageEdge) ||
      info.image_height > unsigned(kMaxImageEdge)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  readPixels(info, out);
  jpeg_destroy_decompress(&info);
  return true;
}
