// Draw calls per second and host CPU time per call of the graphics device:
//   - small DrawPrimitiveUP batches (two triangles) with a state change before each, the
//     way demo scripts draw sprites and billboards, switching between two texture-stage
//     set-ups and a texture factor so both programs and uniforms change;
//   - one static vertex buffer of 100k triangles drawn with DrawPrimitive.
// Each runs on the recording backend (the front end's own cost: validation, state tables,
// logging switched off) and on the OpenGL backend (llvmpipe; includes the driver's CPU
// work).  The "programs" counter shows fixed-function programs are generated once per
// state combination, not per draw.  The small batches on OpenGL are also timed against the
// same draws written as raw GL calls, in the same iterations, on the device's own context.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/thread_seconds.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/device_statistics.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/recording.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

struct WorldVertex {
  float x, y, z;
  D3DCOLOR color;
};

IDirect3DDevice9* makeDevice(bool recording) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 256;
  params.BackBufferHeight = 256;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, recording ? D3DDEVTYPE_NULLREF : D3DDEVTYPE_HAL, nullptr,
                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  if (device) gfx::clearRecordedCalls(device);
  d3d->Release();
  return device;
}

constexpr Vertex kQuad[4] = {{8, 8, 0.5f, 1, 0xFFFF0000}, {24, 8, 0.5f, 1, 0xFF00FF00},
                             {8, 24, 0.5f, 1, 0xFF0000FF}, {24, 24, 0.5f, 1, 0xFFFFFFFF}};

D3DCOLOR factorOf(uint32_t i) { return 0xFF000000 | (i * 2654435761u >> 8); }

void prepareSmallBatches(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

// Draw i: the colour operation alternates between modulate and add, the factor changes.
void drawSmallBatch(IDirect3DDevice9* device, uint32_t i) {
  device->SetTextureStageState(0, D3DTSS_COLOROP, (i & 1) ? D3DTOP_ADD : D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, factorOf(i));
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex));
}

void smallBatchesWithStateChanges(benchmark::State& state, bool recording) {
  IDirect3DDevice9* device = makeDevice(recording);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  prepareSmallBatches(device);
  uint32_t i = 0;
  for (auto _ : state) {
    drawSmallBatch(device, i);
    if (++i % 1024 == 0) device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["programs"] = double(gfx::generatedProgramCount(device));
  device->Release();
}

// The same quads as a GL program of its own would draw them: one program per colour
// operation, the factor as a uniform, the vertices streamed into one buffer at increasing
// offsets (orphaned when full), attribute pointers set once.  It binds its own program,
// vertex array and buffer, and puts the device's back afterwards (outside the timing).
class RawGlQuads {
 public:
  explicit RawGlQuads(float width, float height) {
    programs_[0] = link("c * u_factor", width, height);
    programs_[1] = link("min(c + u_factor, vec4(1.0))", width, height);
    for (int p = 0; p < 2; ++p) factorAt_[p] = glGetUniformLocation(programs_[p], "u_factor");
    saveDeviceBindings();
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, kBufferBytes, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    restoreDeviceBindings();
  }

  bool linked() const {
    GLint status[2] = {};
    for (int p = 0; p < 2; ++p) glGetProgramiv(programs_[p], GL_LINK_STATUS, &status[p]);
    return status[0] && status[1] && factorAt_[0] >= 0 && factorAt_[1] >= 0;
  }

  ~RawGlQuads() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    for (GLuint program : programs_) glDeleteProgram(program);
  }

  void begin() {
    saveDeviceBindings();
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  }

  void draw(uint32_t i) {
    const int p = i & 1;
    glUseProgram(programs_[p]);
    const D3DCOLOR f = factorOf(i);
    glUniform4f(factorAt_[p], float(f >> 16 & 0xFF) / 255.0f, float(f >> 8 & 0xFF) / 255.0f,
                float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
    if (used_ + sizeof kQuad > kBufferBytes) {
      glBufferData(GL_ARRAY_BUFFER, kBufferBytes, nullptr, GL_STREAM_DRAW);
      used_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(used_), sizeof kQuad, kQuad);
    glDrawArrays(GL_TRIANGLE_STRIP, GLint(used_ / sizeof(Vertex)), 4);
    used_ += sizeof kQuad;
  }

  void end() { restoreDeviceBindings(); }

 private:
  static constexpr GLsizeiptr kBufferBytes = 1 << 16;

  static GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  }

  // Pre-transformed positions: pixels to clip space, y down.
  static GLuint link(const char* combine, float width, float height) {
    char vertex[512], fragment[512];
    std::snprintf(vertex, sizeof vertex,
                  "#version 330 core\n"
                  "layout(location = 0) in vec4 position;\n"
                  "layout(location = 1) in vec4 colour;\n"
                  "out vec4 c;\n"
                  "void main() {\n"
                  "  c = colour;\n"
                  "  gl_Position = vec4(position.x / %g * 2.0 - 1.0, 1.0 - position.y / %g * 2.0, position.z, 1.0);\n"
                  "}\n",
                  double(width), double(height));
    std::snprintf(fragment, sizeof fragment,
                  "#version 330 core\n"
                  "in vec4 c;\n"
                  "uniform vec4 u_factor;\n"
                  "out vec4 result;\n"
                  "void main() { result = %s; }\n",
                  combine);
    const GLuint program = glCreateProgram();
    const GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertex), compile(GL_FRAGMENT_SHADER, fragment)};
    for (GLuint shader : shaders) glAttachShader(program, shader);
    glLinkProgram(program);
    for (GLuint shader : shaders) glDeleteShader(shader);
    return program;
  }

  void saveDeviceBindings() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &deviceVertexArray_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &deviceBuffer_);
  }

  void restoreDeviceBindings() {
    glUseProgram(GLuint(deviceProgram_));
    glBindVertexArray(GLuint(deviceVertexArray_));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(deviceBuffer_));
  }

  GLuint programs_[2] = {};
  GLint factorAt_[2] = {};
  GLuint vertexArray_ = 0, buffer_ = 0;
  size_t used_ = 0;
  GLint deviceProgram_ = 0, deviceVertexArray_ = 0, deviceBuffer_ = 0;
};

// Each iteration: 64 draws through the device, then the same 64 as raw GL, each side timed on
// this thread's CPU (the application's and the driver's work on the calling thread).
void smallBatchesAgainstRawGl(benchmark::State& state) {
  constexpr uint32_t kDraws = 64;
  IDirect3DDevice9* device = makeDevice(false);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  prepareSmallBatches(device);
  RawGlQuads raw(256.0f, 256.0f);
  if (!raw.linked()) {
    state.SkipWithError("the raw GL programs did not link");
    device->Release();
    return;
  }
  double oursSeconds = 0.0, rawSeconds = 0.0;
  uint32_t i = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    for (uint32_t k = 0; k < kDraws; ++k) drawSmallBatch(device, i + k);
    const double middle = threadSeconds();
    raw.begin();
    const double rawStart = threadSeconds();
    for (uint32_t k = 0; k < kDraws; ++k) raw.draw(i + k);
    const double end = threadSeconds();
    raw.end();
    oursSeconds += middle - start;
    rawSeconds += end - rawStart;
    i += kDraws;
    if (i % 1024 == 0) device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("a raw GL call failed");
  const double draws = double(state.iterations()) * kDraws;
  state.counters["ours_us"] = oursSeconds / draws * 1e6;
  state.counters["raw_gl_us"] = rawSeconds / draws * 1e6;
  state.counters["ours_over_raw_gl"] = oursSeconds / rawSeconds;
  device->Release();
}

void staticHundredThousandTriangles(benchmark::State& state, bool recording) {
  IDirect3DDevice9* device = makeDevice(recording);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  constexpr UINT kTriangles = 100000;
  std::vector<WorldVertex> vertices;
  vertices.reserve(kTriangles * 3);
  for (UINT t = 0; t < kTriangles; ++t) {
    const float x = float(t % 300) / 150.0f - 1.0f, y = float(t / 300 % 300) / 150.0f - 1.0f;
    vertices.push_back({x, y, 0.5f, 0xFFFFFFFF});
    vertices.push_back({x + 0.006f, y, 0.5f, 0xFFFF0000});
    vertices.push_back({x, y + 0.006f, 0.5f, 0xFF0000FF});
  }
  IDirect3DVertexBuffer9* buffer = nullptr;
  const UINT bytes = UINT(vertices.size() * sizeof(WorldVertex));
  device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                             &buffer, nullptr);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), bytes);
  buffer->Unlock();
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  device->SetStreamSource(0, buffer, 0, sizeof(WorldVertex));
  for (auto _ : state) {
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles);
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
  state.counters["programs"] = double(gfx::generatedProgramCount(device));
  buffer->Release();
  device->Release();
}

BENCHMARK_CAPTURE(smallBatchesWithStateChanges, recording, true);
BENCHMARK_CAPTURE(smallBatchesWithStateChanges, opengl, false);
BENCHMARK(smallBatchesAgainstRawGl);
BENCHMARK_CAPTURE(staticHundredThousandTriangles, recording, true);
BENCHMARK_CAPTURE(staticHundredThousandTriangles, opengl, false)->Unit(benchmark::kMillisecond);

}  // namespace
