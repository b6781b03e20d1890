// The GL format table.  See gl_formats.h.
#include "platform/gfx/gl_formats.h"

namespace gfx {

namespace {

// The swizzle defaults to identity. Formats pass other components to replace a channel with a
// constant or a copied one.
GlFormat make(GLenum internalFormat, GLenum format, GLenum type, GLint r = GL_RED,
              GLint g = GL_GREEN, GLint b = GL_BLUE, GLint a = GL_ALPHA) {
  GlFormat f;
  f.internalFormat = internalFormat;
  f.format = format;
  f.type = type;
  f.swizzle[0] = r;
  f.swizzle[1] = g;
  f.swizzle[2] = b;
  f.swizzle[3] = a;
  return f;
}

GlFormat compressed(GLenum internalFormat) {
  GlFormat f;
  f.internalFormat = internalFormat;
  f.compressed = true;
  return f;
}

GlFormat depth(GLenum internalFormat, GLenum format, GLenum type, GLenum attachment) {
  GlFormat f = make(internalFormat, format, type);
  f.attachment = attachment;
  return f;
}

}  // namespace

GlFormat glFormat(D3DFORMAT format) {
  switch (format) {
    // GL_BGRA with the reversed 8_8_8_8 type reads an ARGB word stored in little-endian memory as
    // B, G, R, A bytes.
    case D3DFMT_A8R8G8B8: return make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    case D3DFMT_X8R8G8B8:
      // The X formats store an unused byte or bit, and the swizzle forces alpha to 1 when sampled.
      return make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_A8B8G8R8: return make(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case D3DFMT_X8B8G8R8:
      return make(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_R5G6B5: return make(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case D3DFMT_X1R5G5B5:
      return make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_RED, GL_GREEN, GL_BLUE,
                  GL_ONE);
    case D3DFMT_A1R5G5B5: return make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
    case D3DFMT_A4R4G4B4: return make(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
    case D3DFMT_A2R10G10B10: return make(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
    case D3DFMT_A2B10G10R10: return make(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    // Luminance lives in the red channel and is copied into RGB, with alpha 1.
    case D3DFMT_L8: return make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
    // A8 keeps its alpha in red: sampled colour is black, and alpha comes from that byte.
    case D3DFMT_A8: return make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
    // A8L8 puts luminance in red and alpha in green.
    case D3DFMT_A8L8: return make(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_GREEN);
    case D3DFMT_L16:
      return make(GL_R16, GL_RED, GL_UNSIGNED_SHORT, GL_RED, GL_RED, GL_RED, GL_ONE);
    case D3DFMT_G16R16:
      // The two-channel formats read 1 for their missing blue and alpha.
      return make(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16: return make(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
    case D3DFMT_R16F: return make(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G16R16F:
      return make(GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16F: return make(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
    case D3DFMT_R32F: return make(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G32R32F: return make(GL_RG32F, GL_RG, GL_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A32B32G32R32F: return make(GL_RGBA32F, GL_RGBA, GL_FLOAT);
    case D3DFMT_DXT1: return compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    // The premultiplied DXT2 and DXT4 use the same GL formats as DXT3 and DXT5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
      return depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_DEPTH_ATTACHMENT);
    case D3DFMT_D24X8:
    // D32 is stored with 24 depth bits, and D24FS8 as ordinary fixed-point depth with stencil.
    case D3DFMT_D32:
      return depth(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH_ATTACHMENT);
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
      return depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                   GL_DEPTH_STENCIL_ATTACHMENT);
    // Formats not listed return a default-constructed GlFormat.
    default: return {};
  }
}

}  // namespace gfx
