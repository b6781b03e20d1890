// The GL side of the fixed-function program tests; see ff_gl_harness.h.
#include "ff_gl_harness.h"

#include <GL/glcorearb.h>

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/shell/window.h"

namespace {

// Each X(type, name) entry drives both the GlFunctions member declarations and the loader below,
// so adding an entry here is enough to declare a new entry point and load it by its "gl"-prefixed
// name.
#define FF_GL_FUNCTIONS(X)                                                            \
  X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)       \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader) \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)     \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                    \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)         \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM1FVPROC, Uniform1fv) \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv) X(PFNGLUNIFORM3FVPROC, Uniform3fv)               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)   \
  X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)       \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                        \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLGENBUFFERSPROC, GenBuffers) \
  X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)               \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                            \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                        \
  X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)     \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                        \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                              \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) X(PFNGLGENTEXTURESPROC, GenTextures) \
  X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D)             \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLREADPIXELSPROC, ReadPixels)         \
  X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARPROC, Clear) \
  X(PFNGLENABLEPROC, Enable) X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)             \
  X(PFNGLFINISHPROC, Finish)

// Holds one pointer per entry point in FF_GL_FUNCTIONS. Every member starts as nullptr and is only
// filled by loadFunctions().
struct GlFunctions {
#define FF_DECLARE(type, name) type name = nullptr;
  FF_GL_FUNCTIONS(FF_DECLARE)
#undef FF_DECLARE
};

// The one function table that every harness method calls through, with no null checks. Calls are
// only meaningful after the constructor's load succeeded, which ready() reports.
GlFunctions gl;

// Looks up every entry point even after one comes back null, so a partial context still fills what
// it can. It returns true only if all of them resolved.
bool loadFunctions() {
  bool complete = true;
// The "gl" #name stringizing turns the entry CreateShader into the lookup string "glCreateShader".
#define FF_LOAD(type, name)                                                  \
  gl.name = reinterpret_cast<type>(shell::glProcAddress("gl" #name));       \
  complete = complete && gl.name != nullptr;
  FF_GL_FUNCTIONS(FF_LOAD)
#undef FF_LOAD
  return complete;
}

// Returns the shader name, or 0 on a failed compile. On failure the shader is deleted, and the
// info log (truncated to 4095 characters) is appended to *log with a "vertex: " or "fragment: "
// prefix. A null log simply drops the message.
GLuint compile(GLenum type, const std::string& source, std::string* log) {
  GLuint shader = gl.CreateShader(type);
  const char* text = source.c_str();
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[4096] = {};
    gl.GetShaderInfoLog(shader, sizeof message, nullptr, message);
    if (log) *log += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + message;
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

// Extracts one 8-bit channel of a packed ARGB word as 0..1. For example, 0x80FF0000 with shift 24
// gives 0x80 = 128, which is about 0.502.
float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

}  // namespace

// The first call constructs the harness and opens the window and context; later calls reuse it. No
// destructor releases the window or context.
FfGlHarness& FfGlHarness::instance() {
  static FfGlHarness harness;
  return harness;
}

// Any early return leaves ready_ false, so tests skip instead of calling through null function
// pointers.
FfGlHarness::FfGlHarness() {
  window_ = shell::createWindow(64, 64, shell::WindowMode::Windowed, "ffp tests");
  if (!window_) return;
  shell::makeContextCurrent(window_);
  ready_ = loadFunctions();
  if (!ready_) return;
  GLuint vertexArray = 0;
  // A core profile needs some vertex array bound before attributes can be set up.
  gl.GenVertexArrays(1, &vertexArray);
  gl.BindVertexArray(vertexArray);
  // Flat-shaded attributes then come from the first vertex of each triangle.
  gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Lets the vertex shader set gl_PointSize for point draws.
  gl.Enable(GL_PROGRAM_POINT_SIZE);
  // Turns on six clip distances so programs whose key sets clip plane bits (up to 0x3F) have their
  // outputs honoured.
  for (int plane = 0; plane < 6; ++plane) gl.Enable(GL_CLIP_DISTANCE0 + plane);
  gl.GenFramebuffers(1, &framebuffer_);
  gl.GenTextures(1, &colorTexture_);
  // One texture name per stage; bindTexture2D and bindTextureCube index this array by stage, so
  // stage must be 0..7.
  gl.GenTextures(8, textures_);
}

// Both shaders are compiled even if the first one fails, so *log collects the messages from both
// before returning 0.
unsigned FfGlHarness::build(const FixedFunctionProgram& program, std::string* log) {
  GLuint vertex = compile(GL_VERTEX_SHADER, program.vertexSource, log);
  GLuint fragment = compile(GL_FRAGMENT_SHADER, program.fragmentSource, log);
  if (!vertex || !fragment) {
    if (vertex) gl.DeleteShader(vertex);
    if (fragment) gl.DeleteShader(fragment);
    return 0;
  }
  GLuint linked = gl.CreateProgram();
  gl.AttachShader(linked, vertex);
  gl.AttachShader(linked, fragment);
  gl.LinkProgram(linked);
  // The linked program keeps the shaders attached, so deleting them here only marks them for
  // deletion along with the program.
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  GLint ok = 0;
  gl.GetProgramiv(linked, GL_LINK_STATUS, &ok);
  if (!ok) {
    char message[4096] = {};
    gl.GetProgramInfoLog(linked, sizeof message, nullptr, message);
    if (log) *log += std::string("link: ") + message;
    gl.DeleteProgram(linked);
    return 0;
  }
  return linked;
}

// Deletes a name returned by build(). The render target and textures stay alive for later calls.
void FfGlHarness::release(unsigned program) { gl.DeleteProgram(program); }

// Stores program_ and the size for setUniform, setMatrix and pixel. The colour texture is
// reallocated at the new size on every call, and its contents are undefined until the clear below.
void FfGlHarness::begin(unsigned program, int width, int height, uint32_t clear) {
  program_ = program;
  width_ = width;
  height_ = height;
  gl.BindTexture(GL_TEXTURE_2D, colorTexture_);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The framebuffer must be bound before Viewport and Clear, or the clear would hit the window's
  // default framebuffer instead of the texture.
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  gl.Viewport(0, 0, width, height);
  // Clear colour is unpacked from ARGB into GL's r, g, b, a order.
  gl.ClearColor(channel(clear, 16), channel(clear, 8), channel(clear, 0), channel(clear, 24));
  gl.Clear(GL_COLOR_BUFFER_BIT);
  // The glUniform calls below write to the current program, so UseProgram has to come before them.
  // Names the program does not declare resolve to location -1, which GL ignores, so every default
  // is safe to send to any program.
  gl.UseProgram(program);

  // Also set as ff_TextureMatrix[0..7] in the loop below.
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const char* name : {"ff_World[0]", "ff_World[1]", "ff_World[2]", "ff_World[3]", "ff_View",
                           "ff_Projection"})
    setMatrix(name, kIdentity);
  // Points sampler ff_TextureN at unit N, matching GL_TEXTURE0 + stage in the bind methods.
  for (int stage = 0; stage < 8; ++stage) {
    const std::string index = std::to_string(stage);
    setMatrix(("ff_TextureMatrix[" + index + "]").c_str(), kIdentity);
    gl.Uniform1i(gl.GetUniformLocation(program, ("ff_Texture" + index).c_str()), stage);
  }
  // Unflipped target: half a pixel right and down, depth 0..1 to GL's -w..w.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  setUniform("ff_ClipFixupScale", {1, 1, 2, 1});
  // For width 64 the x offset is 1/64, which is half of the 2/64 NDC span of one pixel.
  setUniform("ff_ClipFixupOffset", {1 / w, -1 / h, -1, 0});
  setUniform("ff_ViewportRect", {0, 0, w, h});
  setUniform("ff_PointSize", {1, 1, 64, h});
  setUniform("ff_PointScale", {1, 0, 0});
  setUniform("ff_FogParams", {0, 1, 1, 0});
  setColor("ff_TextureFactor", 0xFFFFFFFF);
}

// Picks the vector size from the number of values, from 1 to 3. Four or more values all go through
// Uniform4fv, which reads only the first four.
void FfGlHarness::setUniform(const char* name, std::initializer_list<float> values) {
  const GLint location = gl.GetUniformLocation(program_, name);
  // The initializer_list's elements are contiguous, so begin() can be passed straight to GL as an
  // array.
  const float* data = values.begin();
  switch (values.size()) {
    case 1: gl.Uniform1fv(location, 1, data); break;
    case 2: gl.Uniform2fv(location, 1, data); break;
    case 3: gl.Uniform3fv(location, 1, data); break;
    default: gl.Uniform4fv(location, 1, data); break;
  }
}

// Sends the 16 floats in array order with no GL transpose.
void FfGlHarness::setMatrix(const char* name, const float (&rowMajor)[16]) {
  gl.UniformMatrix4fv(gl.GetUniformLocation(program_, name), 1, GL_FALSE, rowMajor);
}

// Reorders the ARGB word into a vec4 of r, g, b, a. For example, 0xFF0000FF becomes {0, 0, 1, 1}.
void FfGlHarness::setColor(const char* name, uint32_t argb) {
  setUniform(name, {channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24)});
}

// argb must hold width * height texels, with row 0 first. The texture stays bound to the stage's
// unit after the call.
void FfGlHarness::bindTexture2D(int stage, int width, int height,
                                const std::vector<uint32_t>& argb) {
  gl.ActiveTexture(GL_TEXTURE0 + stage);
  gl.BindTexture(GL_TEXTURE_2D, textures_[stage]);
  // Packed ARGB words are B, G, R, A bytes in memory.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                argb.data());
  // Nearest filtering and edge clamping keep each sampled texel exact, with no blending against
  // neighbours or the opposite edge.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Restores unit 0 as the active unit.
  gl.ActiveTexture(GL_TEXTURE0);
}

// Uploads the same single texel as a 1x1 image to all six faces, so any direction samples that
// colour.
void FfGlHarness::bindTextureCube(int stage, uint32_t argb) {
  gl.ActiveTexture(GL_TEXTURE0 + stage);
  gl.BindTexture(GL_TEXTURE_CUBE_MAP, textures_[stage]);
  for (int face = 0; face < 6; ++face)
    gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, &argb);
  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.ActiveTexture(GL_TEXTURE0);
}

// Reads the layout (pre-transformed position, blend weight count, texcoord sizes) from key_, which
// render() sets. draw is therefore meant to be called from inside a render() callback.
void FfGlHarness::draw(const FixedFunctionProgram& program, const std::vector<FfVertex>& vertices,
                       bool points) {
  const FixedFunctionKey& key = key_;
  GLuint buffer = 0;
  // A fresh buffer and vertex array are made per draw, filled with the interleaved FfVertex array,
  // and deleted after the draw has finished.
  gl.GenBuffers(1, &buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FfVertex)),
                vertices.data(), GL_STREAM_DRAW);
  GLuint vertexArray = 0;
  gl.GenVertexArrays(1, &vertexArray);
  gl.BindVertexArray(vertexArray);
  // With a buffer bound, the pointer argument of VertexAttribPointer is a byte offset into it;
  // this lambda wraps offsetof values in that form.
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  // Only the attributes the program declares are enabled; the other FfVertex fields stay in the
  // buffer unread.
  for (const FixedFunctionAttribute& attribute : program.attributes) {
    const GLuint location = static_cast<GLuint>(attribute.location);
    gl.EnableVertexAttribArray(location);
    const GLsizei stride = sizeof(FfVertex);
    switch (attribute.location) {
      case kFfPositionLocation:
        // Pre-transformed vertices read all four position floats (x, y, z, rhw). Others read only
        // xyz and leave w at GL's default of 1.
        gl.VertexAttribPointer(location, key.preTransformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(FfVertex, position)));
        break;
      case kFfBlendWeightLocation:
        gl.VertexAttribPointer(location, key.blendWeightCount, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(FfVertex, blendWeight)));
        break;
      case kFfNormalLocation:
        gl.VertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(FfVertex, normal)));
        break;
      case kFfPointSizeLocation:
        gl.VertexAttribPointer(location, 1, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(FfVertex, pointSize)));
        break;
      case kFfDiffuseLocation:
      case kFfSpecularLocation:
        // A size of GL_BGRA with normalized unsigned bytes makes GL swap the packed ARGB bytes
        // into rgba. For example, diffuse 0xFF804020 gives r = 0x80/255, g = 0x40/255, b =
        // 0x20/255, a = 1.
        gl.VertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               at(attribute.location == kFfDiffuseLocation
                                      ? offsetof(FfVertex, diffuse)
                                      : offsetof(FfVertex, specular)));
        break;
      default: {
        // Any location not matched above is treated as a texture coordinate set counted from
        // kFfTexCoord0Location.
        const int set = attribute.location - kFfTexCoord0Location;
        gl.VertexAttribPointer(location, key.texCoordSize[set], GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(FfVertex, texCoord) + sizeof(float) * 4 * (set % 2)));
        break;
      }
    }
  }
  // Triangle lists use every three vertices as one triangle, as ffQuad's six vertices do.
  gl.DrawArrays(points ? GL_POINTS : GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  // Waits until rendering completes before the buffer is deleted and before any pixel() read.
  gl.Finish();
  gl.DeleteVertexArrays(1, &vertexArray);
  gl.DeleteBuffers(1, &buffer);
}

// Flips y because GL rows count from the bottom. With height 4, y = 0 reads GL row 3.
uint32_t FfGlHarness::pixel(int x, int y) const {
  uint8_t rgba[4] = {};
  gl.ReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Repacks the RGBA bytes that were read into an ARGB word, the same packing ffColor and setColor
  // use.
  return (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
}

// The order matters: key_ is set before drawing so draw() sees it, and the program is released
// only after drawing. The render target stays bound, so pixel() can read the result after render
// returns.
bool FfGlHarness::render(
    const FixedFunctionKey& key, int width, int height, uint32_t clear,
    const std::function<void(FfGlHarness&, const FixedFunctionProgram&)>& drawing,
    std::string* log) {
  const FixedFunctionProgram program = generateFixedFunctionProgram(key);
  const unsigned linked = build(program, log);
  if (!linked) return false;
  key_ = key;
  begin(linked, width, height, clear);
  drawing(*this, program);
  release(linked);
  return true;
}

// Only position and texture set 0 are overwritten; every other field comes from `vertex`.
std::vector<FfVertex> ffQuad(float x0, float y0, float x1, float y1, float z,
                             const FfVertex& vertex) {
  // NDC y grows upwards: (x0, y1) is the top-left corner.
  const float corners[4][4] = {{x0, y1, 0, 0}, {x1, y1, 1, 0}, {x0, y0, 0, 1}, {x1, y0, 1, 1}};
  std::vector<FfVertex> quad;
  // Indices 0,1,2 and 2,1,3 form two triangles: top-left, top-right, bottom-left, then
  // bottom-left, top-right, bottom-right. For ffQuad(-1, -1, 1, 1, 0), the first vertex is (-1, 1)
  // with texcoord (0, 0).
  for (int index : {0, 1, 2, 2, 1, 3}) {
    FfVertex v = vertex;
    v.position[0] = corners[index][0];
    v.position[1] = corners[index][1];
    v.position[2] = z;
    v.texCoord[0][0] = corners[index][2];
    v.texCoord[0][1] = corners[index][3];
    quad.push_back(v);
  }
  return quad;
}

// Clamps to 0..1, scales to 255 and rounds half away from zero. So 0.5 gives 127.5, which rounds
// to 128, and 1.2 gives 255.
int ffChannel(double value) {
  const double clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
  return static_cast<int>(std::lround(clamped * 255.0));
}

// For example, ffColor(1, 0.5, 0) packs to 0xFFFF8000.
uint32_t ffColor(double r, double g, double b, double a) {
  return (static_cast<uint32_t>(ffChannel(a)) << 24) | (static_cast<uint32_t>(ffChannel(r)) << 16) |
         (static_cast<uint32_t>(ffChannel(g)) << 8) | static_cast<uint32_t>(ffChannel(b));
}

::testing::AssertionResult ffColorNear(uint32_t actual, uint32_t expected, int tolerance,
                                       bool withAlpha) {
  // Walks the channels from the top byte down and stops at the first one that differs by more than
  // tolerance. Starting at shift 16 leaves alpha out. With tolerance 2, channels 0x10 and 0x13
  // differ by 3 and fail.
  for (int shift = withAlpha ? 24 : 16; shift >= 0; shift -= 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      // 96 bytes fit the longest message: two 8-digit hex words, the tolerance and the alpha note.
      char message[96];
      std::snprintf(message, sizeof message, "got 0x%08x, expected 0x%08x (+-%d%s)", actual,
                    expected, tolerance, withAlpha ? ", alpha too" : ", alpha ignored");
      return ::testing::AssertionFailure() << message;
    }
  }
  return ::testing::AssertionSuccess();
}
