// Texture functions on the recording device: render-target sizes and usages, common render
// targets, sampler modes, shared registries and their warning, read-back modes, loading
// pictures and DDS cube and volume files, and saving under the current directory only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/image/d3dx_texture.h"
#include "platform/image/dds_reader.h"
#include "platform/image/dds_writer.h"
#include "render/textures/texture_natives.h"
#include "render/textures/texture_methods.h"
#include "store/rw_database_filesystem.h"
#include "tests/render/state/process_device_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using TextureFunctionsTest = ProcessDeviceTest;

// Level 0 is the largest level; every size, usage, pool and format the tests check is read from
// it.
D3DSURFACE_DESC topLevel(const TextureHandle& texture) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  return desc;
}

// Copies row by row because the locked pitch may be wider than Width × 4; words must hold Width ×
// Height values in row order. An ASSERT failure here ends only this helper, not the calling test.
void writePixels(const TextureHandle& texture, const std::vector<uint32_t>& words) {
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const D3DSURFACE_DESC desc = topLevel(texture);
  for (UINT y = 0; y < desc.Height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &words[y * desc.Width],
                desc.Width * 4);
  texture->UnlockRect(0);
}

TEST_F(TextureFunctionsTest, RenderTargetsAreClampedByWidthOnly) {
  struct Case {
    int width, height;
    UINT expectedWidth, expectedHeight;
  };
  // Only the width decides the clamp. When 1024 exceeds the 800-pixel screen, the whole target
  // becomes the screen's 800 × 600, while 640 × 2000 is kept despite the 600-pixel height. A width
  // of exactly 800 is not clamped.
  const Case cases[] = {{1024, 100, 800, 600}, {640, 2000, 640, 2000}, {800, 64, 800, 64}};
  for (const Case& c : cases) {
    const TextureHandle target = createRenderTarget(c.width, c.height);
    ASSERT_TRUE(target) << c.width;
    const D3DSURFACE_DESC desc = topLevel(target);
    EXPECT_EQ(desc.Width, c.expectedWidth);
    EXPECT_EQ(desc.Height, c.expectedHeight);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(target->GetLevelCount(), 1u);
    // The returned handle is the target's only holder.
    EXPECT_EQ(target.useCount(), 1);
  }
  // 0x401 is D3DUSAGE_RENDERTARGET (1) with D3DUSAGE_AUTOGENMIPMAP (0x400) added.
  EXPECT_EQ(topLevel(createMipmappedRenderTarget(64, 64)).Usage, 0x401u);
  EXPECT_FALSE(createRenderTarget(-5, 10));  // an impossible size is an empty texture
}

TEST_F(TextureFunctionsTest, CommonRenderTargetsAreSharedByIdFlagAndSize) {
  const TextureHandle first = getCommonRenderTarget(1, 0, 256, 256);
  const TextureHandle again = getCommonRenderTarget(1, 0, 256, 256);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_NE(getCommonRenderTarget(2, 0, 256, 256).get(), first.get());
  // The flag is part of the key, just as the id is.
  EXPECT_NE(getCommonRenderTarget(1, 1, 256, 256).get(), first.get());
  // The requested size is the key, even when the texture was clamped to the screen.
  const TextureHandle wide = getCommonRenderTarget(3, 0, 4096, 16);
  EXPECT_EQ(topLevel(wide).Width, 800u);
  EXPECT_EQ(getCommonRenderTarget(3, 0, 4096, 16).get(), wide.get());
}

TEST_F(TextureFunctionsTest, SamplerModesAndRepeatStyles) {
  struct Case {
    int mode;
    Calls expected;
  };
  const Case cases[] = {
      {2, {"SetSamplerState(0, 5, 3)", "SetSamplerState(0, 6, 3)", "SetSamplerState(0, 7, 3)",
           "SetSamplerState(0, 10, 7)"}},
      {1, {"SetSamplerState(0, 5, 2)", "SetSamplerState(0, 6, 2)", "SetSamplerState(0, 7, 2)"}},
      {-1, {"SetSamplerState(0, 5, 2)", "SetSamplerState(0, 6, 2)", "SetSamplerState(0, 7, 2)"}},
      {5, {"SetSamplerState(0, 5, 1)", "SetSamplerState(0, 6, 1)", "SetSamplerState(0, 7, 1)"}},
      {0, {"SetSamplerState(0, 5, 1)", "SetSamplerState(0, 6, 1)", "SetSamplerState(0, 7, 1)"}},
  };
  // Only mode 2 sends a fourth state, (10, 7). -1 gives the same calls as 1, and 5 the same as 0.
  for (const Case& c : cases) {
    setSamplerState(0, c.mode);
    EXPECT_EQ(calls(), c.expected) << "mode " << c.mode;
  }
  setSamplerRepeatStyle(1, 0);
  setSamplerRepeatStyle(1, 3);
  // Repeat style 0 goes out as 1 and style 3 as itself, each on states 1 and 2 of the sampler.
  EXPECT_EQ(calls(), (Calls{"SetSamplerState(1, 1, 1)", "SetSamplerState(1, 2, 1)",
                            "SetSamplerState(1, 1, 3)", "SetSamplerState(1, 2, 3)"}));
}

TEST_F(TextureFunctionsTest, SharedRegistriesAreSeparateAndWarnOnUnknownNames) {
  const TextureHandle texture = createTexture(4, 4);
  setSharedTexture("glow", texture);
  EXPECT_EQ(getSharedTexture("glow").get(), texture.get());

  testing::internal::CaptureStdout();
  // "glow" is registered only as a 2D texture, so the volume lookup misses and warns just as it
  // does for a name never registered.
  const VolumeTextureHandle volume = getSharedVolumeTexture("glow");
  const CubeTextureHandle cube = getSharedCubeTexture("nothing");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING registerSharedTexture - unknown id: glow\n"
            "WARNING registerSharedTexture - unknown id: nothing\n");
  EXPECT_FALSE(volume);
  EXPECT_FALSE(cube);

  // A new texture under the name releases the registry's hold on the old one.
  const int before = texture.useCount();
  setSharedTexture("glow", createTexture(2, 2));
  EXPECT_EQ(texture.useCount(), before - 1);
}

TEST_F(TextureFunctionsTest, ReadBackModes) {
  TextureHandle texture = createTexture(2, 1);
  // The first pixel splits into a 0x80 = 128, r 0xFF, g 0x40 = 64 and b 0; the second pixel is all
  // zero.
  writePixels(texture, {0x80FF4000, 0x00000000});
  struct Case {
    int mode;
    std::vector<float> expected;
  };
  const float a = 128 / 255.0f, r = 1.0f, g = 64 / 255.0f, b = 0.0f;
  // Mode 4 gives four values per pixel (a, r, g, b), mode 5 gives three (r, g, b), mode 0 gives r
  // only and mode 3 gives a only. Mode 7 gives three values per pixel, all of them zero here, even
  // for the first pixel.
  const Case cases[] = {{4, {a, r, g, b, 0, 0, 0, 0}},
                        {5, {r, g, b, 0, 0, 0}},
                        {0, {r, 0}},
                        {3, {a, 0}},
                        {7, {0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    vectorN data;
    int width = 0, height = 0;
    textureGetTextureData(texture, c.mode, data, width, height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(data.ownElements(), c.expected) << "mode " << c.mode;
  }
}

TEST_F(TextureFunctionsTest, MethodsOnEmptyTexturesDoNothing) {
  TextureHandle empty;
  vectorN data;
  int width = -1, height = -1;
  textureSetCurrent(empty, 0);
  textureNoise(empty, 4, 1);
  textureBlur(empty, 2, 2, 0);
  textureGetTextureData(empty, 4, data, width, height);
  textureGetSize(empty, width, height);
  textureRenderOverlay(empty, 0, 0);
  textureCopyTo(empty, empty);
  // No device calls are made, the outputs keep their prior values and the vector stays empty.
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(width, -1);
  EXPECT_EQ(data.size(), 0);
}

TEST_F(TextureFunctionsTest, OverlaysDrawOneStripWithDepthWritesOff) {
  TextureHandle texture = createTexture(4, 4);
  calls();
  textureRenderOverlay(texture, 3, 4);
  // The SetTexture entry is compared only as a prefix, since the rest of the line names the
  // texture object. The strip is two triangles of 24 bytes per vertex: four floats of position
  // (XYZRHW, 0x004) and two of texture coordinates (TEX1, 0x100). Depth writes go off for the draw
  // and back on after it.
  const Calls expected = {"SetTexture(0, Texture#" , "SetRenderState(14, 0)", "SetFVF(0x00000104)",
                          "DrawPrimitiveUP(5, 2, 24)", "SetRenderState(14, 1)"};
  Calls drawn = calls();
  // GetRenderTarget is how the overlay learns the size; leave it out of the comparison.
  std::erase_if(drawn, [](const std::string& line) { return line.rfind("Get", 0) == 0; });
  ASSERT_EQ(drawn.size(), expected.size());
  EXPECT_EQ(drawn[0].rfind(expected[0], 0), 0u) << drawn[0];
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(drawn[i], expected[i]);

  textureRenderOverlayForVertexShader(texture, 9, 9);
  drawn = calls();
  ASSERT_EQ(drawn.size(), 5u);
  // The vertex-shader form uses untransformed positions (XYZ, 0x002) with TEX1, so each vertex is
  // three floats plus two, 20 bytes.
  EXPECT_EQ(drawn[2], "SetFVF(0x00000102)");
  EXPECT_EQ(drawn[3], "DrawPrimitiveUP(5, 2, 20)");
}

std::vector<uint8_t> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The output callback for stb_image_write: each chunk it produces is appended to the vector passed
// as the context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST_F(TextureFunctionsTest, PicturesLoadThroughTheStoreAtPowerOfTwoSizesWithTheColourKey) {
  // 3 × 2 PNG: black, white, red / green, blue, black.  Loaded at 4 × 2 (rounded up to powers
  // of two) with 3 of the 4 levels asked for, all a 4 × 2 chain has: 4×2, 2×1, 1×1.
  const uint8_t rgb[18] = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  std::vector<uint8_t> png;
  // A stride of 9 bytes is one row of three RGB pixels.
  stbi_write_png_to_func(appendBytes, &png, 3, 2, 3, rgb, 9);
  { std::ofstream("key_test.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size()); }
  RwDatabaseFilesystem store;
  // Loading reads through activeStore, which is cleared at the end of the test.
  activeStore = &store;

  TextureHandle loaded;
  ASSERT_TRUE(loadTexture("key_test.png", loaded));
  const D3DSURFACE_DESC desc = topLevel(loaded);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 2u);
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(loaded->GetLevelCount(), 3u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(loaded->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t corner;
  std::memcpy(&corner, locked.pBits, 4);
  loaded->UnlockRect(0);
  EXPECT_EQ(corner, 0u);  // opaque black matched the colour key: transparent black

  TextureHandle missing;
  // A missing name only returns false here, whereas createTextureFromFile ends the process (see
  // the next test).
  EXPECT_FALSE(loadTexture("no_such_picture.jpg", missing));

  // The dynamic flag asks for 32-bit ARGB dynamic textures; the first load of a name decides.
  { std::ofstream("key_test_dynamic.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size()); }
  const TextureHandle dynamicTexture = createTextureFromFileEx("key_test_dynamic.png", 1);
  ASSERT_TRUE(dynamicTexture);
  EXPECT_EQ(topLevel(dynamicTexture).Usage, D3DUSAGE_DYNAMIC);
  EXPECT_EQ(topLevel(dynamicTexture).Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(topLevel(createTextureFromFileEx("key_test_dynamic.png", 0)).Usage, D3DUSAGE_DYNAMIC);
  activeStore = nullptr;
}

TEST_F(TextureFunctionsTest, MissingFilesEndTheDemo) {
  setenv("QUILL_NO_MESSAGE_BOXES", "1", 1);
  RwDatabaseFilesystem store;
  activeStore = &store;
  // The death tests match each exit message as a regular expression, hence the escaped brackets.
  // Cube files share the plain texture wording, while volume files have their own.
  EXPECT_EXIT(createTextureFromFile("absent.png"), testing::ExitedWithCode(255),
              "Error loading texture \\(absent.png\\) - Abort");
  EXPECT_EXIT(createCubeTextureFromFile("absent.dds"), testing::ExitedWithCode(255),
              "Error loading texture \\(absent.dds\\) - Abort");
  EXPECT_EXIT(createVolumeTextureFromFile("absent.dds"), testing::ExitedWithCode(255),
              "Error loading volume texture \\(absent.dds\\) - Abort");
  activeStore = nullptr;
}

TEST_F(TextureFunctionsTest, DdsCubeAndVolumeFilesLoad) {
  auto layoutOf = [](DdsKind kind, uint32_t depth, uint32_t faces) {
    DdsFile layout;
    layout.kind = kind;
    layout.format = D3DFMT_A8R8G8B8;
    layout.width = layout.height = 2;
    layout.depth = depth;
    layout.faces = faces;
    return layout;
  };
  std::vector<std::vector<uint8_t>> faces;
  // Six 2 × 2 ARGB faces of 16 bytes each, face f filled with f · 10 + 1, so the first byte of
  // each locked face tells which face came back.
  for (uint8_t face = 0; face < 6; ++face) faces.push_back(std::vector<uint8_t>(16, face * 10 + 1));
  std::vector<uint8_t> cubeFile;
  ASSERT_TRUE(writeDds(layoutOf(DdsKind::CubeTexture, 1, 6), faces, cubeFile));
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, cubeFile.data(), cubeFile.size(), &cube),
            D3D_OK);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr,
                             D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], face * 10 + 1);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  cube->Release();

  // Three 2 × 2 slices of 16 bytes, numbered 0 to 47. The byte for row 1, pixel 1 of slice s is s
  // · 16 + 8 + 4, so slice 2 holds 44. The read below goes through the locked pitches, so padding
  // would not move it.
  std::vector<uint8_t> slices(2 * 2 * 4 * 3);
  for (size_t i = 0; i < slices.size(); ++i) slices[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> volumeFile;
  ASSERT_TRUE(writeDds(layoutOf(DdsKind::VolumeTexture, 3, 1), {slices}, volumeFile));
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(device, volumeFile.data(), volumeFile.size(),
                                                    &volume), D3D_OK);
  D3DVOLUME_DESC desc{};
  volume->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Depth, 3u);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int slice = 0; slice < 3; ++slice)
    EXPECT_EQ(static_cast<uint8_t*>(box.pBits)[slice * box.SlicePitch + box.RowPitch + 4],
              slice * 16 + 8 + 4);
  volume->UnlockBox(0);
  volume->Release();

  // A 2D file is no cube; a cube file cut short is refused.
  EXPECT_NE(D3DXCreateCubeTextureFromFileInMemory(device, volumeFile.data(), volumeFile.size(), &cube),
            D3D_OK);
  EXPECT_NE(D3DXCreateCubeTextureFromFileInMemory(device, cubeFile.data(), cubeFile.size() - 1, &cube),
            D3D_OK);
}

TEST_F(TextureFunctionsTest, CubeTexturesSaveOnlyUnderTheCurrentDirectory) {
  CubeTextureHandle cube = createCubeTexture(8);
  ASSERT_TRUE(cube);
  std::remove("saved_cube.dds");
  testing::internal::CaptureStdout();
  // Absolute paths, parent references with either slash, and the empty name are all refused; only
  // the warning for "../" is checked.
  for (const char* refused : {"/tmp/saved_cube.dds", "../saved_cube.dds", "a\\..\\..\\x.dds", ""})
    cubeTextureSaveToFile(cube, refused);
  const std::string warnings = testing::internal::GetCapturedStdout();
  EXPECT_NE(warnings.find("WARNING saveToFile - refused name: ../saved_cube.dds"), std::string::npos);
  // A plain relative name is written, and read back as a cube of width 8 with every level the
  // texture has.
  cubeTextureSaveToFile(cube, "saved_cube.dds");
  const std::vector<uint8_t> saved = fileBytes("saved_cube.dds");
  DdsFile dds;
  ASSERT_TRUE(readDds(saved.data(), saved.size(), dds));
  EXPECT_EQ(dds.kind, DdsKind::CubeTexture);
  EXPECT_EQ(dds.width, 8u);
  EXPECT_EQ(dds.levels, cube->GetLevelCount());
}

}  // namespace
