// Picture decoding into ARGB words, and the resizing and mip halving of textures made from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/image/image_resample.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(ImageDecoder, PngPixelsBecomeArgbWords) {
  // RGBA bytes of a 2 × 2 picture: red, green / blue, half-transparent white.
  const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::vector<uint8_t> png;
  ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 2, 4, rgba, 8));
  ArgbImage image;
  ASSERT_TRUE(decodeImage(png.data(), png.size(), image));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}));
}

// An empty data chunk is allowed and holds nothing; the sanitizers see stb_image copy the first
// one through a null pointer, so it is left out before stb_image reads the picture.
TEST(ImageDecoder, PngWithAnEmptyFirstDataChunkIsThePictureWithoutIt) {
  const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::vector<uint8_t> png;
  ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 2, 4, rgba, 8));
  const size_t afterHeader = 8 + 12 + 13;  // signature, then the header chunk
  const uint8_t emptyData[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  png.insert(png.begin() + afterHeader, std::begin(emptyData), std::end(emptyData));
  ArgbImage image;
  ASSERT_TRUE(decodeImage(png.data(), png.size(), image));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}));
  // The data ends in an empty data chunk whose CRC is cut off: no pixels, so no picture.
  png.resize(afterHeader + 8);
  EXPECT_FALSE(decodeImage(png.data(), png.size(), image));
}

TEST(ImageDecoder, RefusesWhatIsNoPicture) {
  ArgbImage image;
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(decodeImage(junk, sizeof junk, image));
  EXPECT_FALSE(decodeImage(nullptr, 10, image));
  EXPECT_FALSE(decodeImage(junk, 0, image));
  // A truncated PNG: the header promises more than the bytes hold.
  const uint8_t rgba[4] = {1, 2, 3, 4};
  std::vector<uint8_t> png;
  stbi_write_png_to_func(appendBytes, &png, 1, 1, 4, rgba, 4);
  EXPECT_FALSE(decodeImage(png.data(), png.size() / 2, image));
  EXPECT_TRUE(image.pixels.empty());
}

TEST(ImageDecoder, PnmHeadersDecodeUnlessANumberOverflowsOrSamplesAreWide) {
  ArgbImage image;
  // A 2 × 1 grey map with a comment in its header.
  const std::string grey = std::string("P5 # made by hand\n2 1\n255\n") + "\x10\xF0";
  ASSERT_TRUE(decodeImage(grey.data(), grey.size(), image));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF101010, 0xFFF0F0F0}));
  // A width of 24 digits would overflow the reader's int.
  const std::string huge = "P5555555555555555555555555NwT\x07\x89PNw\xAF\xF8" "a";
  EXPECT_FALSE(decodeImage(huge.data(), huge.size(), image));
  const std::string hugeMax = "P6 1 1 99999999999\n\x01\x02\x03";
  EXPECT_FALSE(decodeImage(hugeMax.data(), hugeMax.size(), image));
  // Samples of 16 bits (a maximum above 255) are refused: stb_image would write past its buffer.
  // So are samples that end early, which stb_image would leave as its buffer held them.
  const std::string wide = "P5 2 1 256\n" + std::string("\x01\x00\x02\x00", 4);
  for (const std::string& refused : {wide, grey.substr(0, grey.size() - 1)})
    EXPECT_FALSE(decodeImage(refused.data(), refused.size(), image));
}

// A 2 × 1 true-colour TGA, blue-green-red bytes, rows bottom up: red, then green.  Uncompressed,
// or as one literal packet of two pixels and, after it, a packet repeating black (0x80: once).
TEST(ImageDecoder, TgaAndBmpPicturesMustHoldEveryPixel) {
  const std::string header = std::string("\0\0\x02", 3) + std::string(9, '\0') +
                             std::string("\x02\0\x01\0\x18\0", 6);
  const std::string raw = header + std::string("\0\0\xFF\0\xFF\0", 6);
  std::string packed = header + std::string("\x01\0\0\xFF\0\xFF\0", 7);
  packed[2] = '\x0A';
  ArgbImage image;
  for (const std::string& tga : {raw, packed}) {
    ASSERT_TRUE(decodeImage(tga.data(), tga.size(), image));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
    const std::string cut = tga.substr(0, tga.size() - 1);
    EXPECT_FALSE(decodeImage(cut.data(), cut.size(), image));
  }
  // 4112 × 4112 pixels claimed by a few bytes of one run-length packet.
  std::string claim = header + std::string("\xFF\0\0\0", 4);
  claim[2] = '\x0A';
  claim[12] = claim[13] = claim[14] = claim[15] = '\x10';
  EXPECT_FALSE(decodeImage(claim.data(), claim.size(), image));

  // A BMP's rows are padded to four bytes; the last row may go without its padding.
  const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(stbi_write_bmp_to_func(appendBytes, &bmp, 2, 2, 3, rgb));
  EXPECT_TRUE(decodeImage(bmp.data(), bmp.size() - 2, image));
  EXPECT_FALSE(decodeImage(bmp.data(), bmp.size() - 3, image));
}

// Radiance pictures, 8 × 1, each colour component a run-length scanline.  RGBE (128, 0, 0, 129) is
// red 128 · 2^(129 - 136) = 1.0, which is 255 after the gamma.
TEST(ImageDecoder, RunLengthRadianceDecodesUnlessALiteralRunIsEmpty) {
  const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n";
  const std::string scanline = std::string("\x02\x02\x00\x08", 4);
  const std::string red = std::string("\x88\x80", 2);                  // a run of 8 × 128
  const std::string none = std::string(1, '\x08') + std::string(8, '\0');  // 8 literal zeros
  const std::string exponent = std::string("\x88\x81", 2);
  ArgbImage image;
  const std::string good = header + scanline + red + none + none + exponent;
  ASSERT_TRUE(decodeImage(good.data(), good.size(), image));
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(8, 0xFFFF0000));

  // stb_image would wait forever for a literal run of length zero to fill the line; the end of
  // the data reads as one.
  for (const std::string& endless :
       {header + scanline, header + scanline + red + std::string(1, '\0') + none + exponent}) {
    EXPECT_FALSE(decodeImage(endless.data(), endless.size(), image));
  }
}

// A Huffman table segment of more than 256 codes, and a scan using a table never defined, are
// refused (the same bytes inside another segment are that segment's business).
TEST(ImageDecoder, JpegHuffmanTablesOfMoreThan256CodesOrUndefinedAreRefused) {
  const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<uint8_t> written;
  ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &written, 2, 2, 3, rgb, 90));
  const std::string jpeg(written.begin(), written.end());
  // 2 codes of 15 bits and 255 of 16: a valid code, but 257 of them.
  std::string counts(14, '\0');
  counts += "\x02\xFF";
  const std::string tables = "\xC4\x01\x14\x10" + counts + std::string(257, '\x01');
  const std::string oversized = jpeg.substr(0, 2) + "\xFF" + tables + jpeg.substr(2);
  const std::string insideComment = jpeg.substr(0, 2) + "\xFF\xFE\x01\x18\xFF" + tables + jpeg.substr(2);
  ArgbImage image;
  EXPECT_TRUE(decodeImage(jpeg.data(), jpeg.size(), image));
  EXPECT_TRUE(decodeImage(insideComment.data(), insideComment.size(), image));
  // A progressive picture whose first DC scan names DC table 3, never defined.
  std::ifstream file(std::string(std::getenv("QUILL_SOURCE_DIR")) +
                         "/tests/fuzz/corpus/image/jpeg_scan_with_undefined_dc_table.jpg",
                     std::ios::binary);
  const std::string undefinedTable{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(undefinedTable.empty());
  for (const std::string& refused : {oversized, "\xFF" + oversized, undefinedTable})
    EXPECT_FALSE(decodeImage(refused.data(), refused.size(), image));  // "\xFF": fill before SOI
}

// An 8 × 8 CMYK picture of one colour, written by libjpeg at full quality (with its Adobe
// marker, values stored as Adobe stores them: 255 is no ink).
std::vector<uint8_t> cmykJpeg(const uint8_t (&cmyk)[4]) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* written = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &written, &size);
  info.image_width = info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(8 * 4);
  for (size_t x = 0; x < 8; ++x) std::copy_n(cmyk, 4, &row[x * 4]);
  for (int y = 0; y < 8; ++y) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(written, written + size);
  std::free(written);
  return bytes;
}

// Colour pictures come back as written within what the compression changes; fill bytes before
// the start marker are skipped; grey pictures spread their value over the three channels; and
// each colour of an inverted CMYK picture is its channel scaled by black.
TEST(ImageDecoder, JpegPicturesOfEveryColourModel) {
  const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<uint8_t> colour;
  ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &colour, 2, 2, 3, rgb, 100));
  std::vector<uint8_t> filled = colour;
  filled.insert(filled.begin(), 3, 0xFF);
  for (const std::vector<uint8_t>* bytes : {&colour, &filled}) {
    ArgbImage image;
    ASSERT_TRUE(decodeImage(bytes->data(), bytes->size(), image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // Chroma is shared by the 2 × 2 block, so only the average colour survives exactly.
    int sums[3] = {};
    for (uint32_t p : image.pixels) {
      EXPECT_EQ(p >> 24, 0xFFu);
      for (int c = 0; c < 3; ++c) sums[c] += int(p >> (16 - 8 * c) & 0xFF);
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sums[c] / 4.0, 127.5, 4.0) << "channel " << c;
  }

  const uint8_t grey[4] = {40, 40, 200, 200};
  std::vector<uint8_t> greyBytes;
  ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &greyBytes, 2, 2, 1, grey, 100));
  ArgbImage greyImage;
  ASSERT_TRUE(decodeImage(greyBytes.data(), greyBytes.size(), greyImage));
  for (size_t i = 0; i < 4; ++i) {
    const int value = int(greyImage.pixels[i] & 0xFF);
    EXPECT_NEAR(value, grey[i], 8) << i;
    EXPECT_EQ(greyImage.pixels[i], 0xFF000000u | uint32_t(value) * 0x010101u) << i;
  }

  // (255, 128, 0) under black 255 and 128: (255, 128, 0) and (128, 64, 0), rounded.
  for (const auto& [k, expected] :
       {std::pair{uint8_t(255), 0xFFFF8000u}, std::pair{uint8_t(128), 0xFF804000u}}) {
    const std::vector<uint8_t> bytes = cmykJpeg({255, 128, 0, k});
    ArgbImage image;
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), image));
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int(image.pixels[27] >> shift & 0xFF), int(expected >> shift & 0xFF), 2)
          << "black " << int(k) << ", bits from " << shift;
  }
}

// A Photoshop file of RGB channels with `planes` as its picture data after the compression word.
std::string psdFile(uint16_t channels, uint16_t depth, uint16_t compression,
                    const std::string& planes) {
  const auto u16 = [](uint16_t v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
  const auto u32 = [&](uint32_t v) { return u16(uint16_t(v >> 16)) + u16(uint16_t(v)); };
  return "8BPS" + u16(1) + std::string(6, '\0') + u16(channels) + u32(1) + u32(2) + u16(depth) +
         u16(3) + u32(0) + u32(4) + "8BIM" + u32(0) + u16(compression) + planes;
}

// A 2 × 1 picture: opaque red, then (255, 128, 0) at alpha 128 stored blended over white, which
// comes back as c / a + 255 (1 - 1 / a) with a = 128 / 255: 255, 1.99 → 1, and -253 → 0, since
// no blend over white is that dark.
TEST(ImageDecoder, PhotoshopChannelsRawOrPackedAndTakenOffTheWhiteMatte) {
  const std::vector<uint32_t> expected{0xFFFF0000, 0x80FF0100};
  const std::string raw = psdFile(4, 8, 0, std::string("\xFF\xFF\x00\x80\x00\x00\xFF\x80", 8));
  // Row lengths (unused), then red as a repeat, green as literals, blue as a no-op and a repeat,
  // alpha as literals.
  const std::string packed = psdFile(
      4, 8, 1, std::string(8, '\0') + std::string("\xFF\xFF\x01\x00\x80\x80\xFF\x00\x01\xFF\x80", 11));
  // Sixteen bits a sample, of which the high byte counts.
  const std::string wide = psdFile(
      4, 16, 0, std::string("\xFF\x01\xFF\x02\x00\x03\x80\x04\x00\x05\x00\x06\xFF\x07\x80\x08", 16));
  ArgbImage image;
  for (const std::string& file : {raw, packed, wide}) {
    ASSERT_TRUE(decodeImage(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels, expected);
  }
  // Without an alpha channel the picture is opaque; missing colours are 0.
  const std::string redOnly = psdFile(1, 8, 0, "\x10\x20");
  ASSERT_TRUE(decodeImage(redOnly.data(), redOnly.size(), image));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF100000, 0xFF200000}));

  const std::string overfilled = psdFile(1, 8, 1, std::string(2, '\0') + "\xFD\x01");  // 4 of 2
  for (const std::string& broken :
       {raw.substr(0, raw.size() - 1), packed.substr(0, packed.size() - 1), overfilled})
    EXPECT_FALSE(decodeImage(broken.data(), broken.size(), image));
}

TEST(ImageResample, HalvingAveragesTwoByTwoRounded) {
  ArgbImage image{2, 2, {0x00000000, 0x00000001, 0x00000001, 0x00000001}};
  ArgbImage half = halveImage(image);
  ASSERT_EQ(half.width, 1);
  EXPECT_EQ(half.pixels[0], 0x00000001u);  // (0 + 1 + 1 + 1) / 4 = 0.75 → 1

  // A 4 × 1 line halves along x only.
  ArgbImage line{4, 1, {0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF}};
  half = halveImage(line);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.pixels[0], 0xFF000080u);  // (0 + 255) / 2 = 127.5 → 128
  EXPECT_EQ(half.pixels[1], 0xFFFFFFFFu);
}

TEST(ImageResample, ResizeKeepsFlatAreasAndCoversEveryPixel) {
  ArgbImage image{3, 1, {0xFF102030, 0xFF102030, 0xFF102030}};
  const ArgbImage wide = resizeImage(image, 4, 2);
  ASSERT_EQ(wide.pixels.size(), 8u);
  for (uint32_t p : wide.pixels) EXPECT_EQ(p, 0xFF102030u);
  // Doubling reproduces each source pixel twice.
  ArgbImage two{2, 1, {0xFF000000, 0xFFFFFFFF}};
  EXPECT_EQ(resizeImage(two, 4, 1).pixels,
            (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
}

}  // namespace
