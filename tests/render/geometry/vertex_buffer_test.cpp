// The vertexBuffer constructors through the recording device: each one's exact vertices, its
// buffer and its draw calls; an untextured buffer leaves texture stage 0 as it was; the shared
// quad is made once per device.  Resources #1 and #2 are the device's back buffer and depth
// buffer, so the first one a test makes is #3.
#include <gtest/gtest.h>

#include <vector>

#include "render/geometry/vertex_buffer_builders.h"
#include "render/geometry/vertex_buffer_draw.h"
#include "render/geometry/vertex_layouts.h"
#include "render/textures/texture_natives.h"
#include "tests/render/geometry/buffer_vertices.h"
#include "tests/render/state/process_device_fixture.h"

namespace {

class VertexBufferTest : public ProcessDeviceTest {
 protected:
  // Reads a handle's vertices back through bufferVertices, then drains the recorded calls, so the
  // reading's own device calls never show up in the test's next expectation on calls().
  template <class Vertex>
  std::vector<Vertex> verticesOf(const VertexBufferHandle& handle) {
    auto vertices = bufferVertices<Vertex>(handle);
    calls();
    return vertices;
  }
};

// Only the coordinates, so positions taken from any vertex layout compare as plain vectors and
// print readably when a check fails.
struct Position {
  float x, y, z;
};

// Copies x, y and z of each vertex in order and drops every other member; it works for any vertex
// type that has those three fields.
template <class Vertex>
std::vector<Position> positionsOf(const std::vector<Vertex>& vertices) {
  std::vector<Position> positions;
  for (const Vertex& v : vertices) positions.push_back({v.x, v.y, v.z});
  return positions;
}

// Exact float comparison: the expected positions must be the very values the builders store, which
// holds for the whole numbers used here.
bool operator==(const Position& a, const Position& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Googletest finds this through argument-dependent lookup, so a failing comparison prints each
// position as (x, y, z).
void PrintTo(const Position& p, std::ostream* out) {
  *out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// The buffer's 144 bytes are four vertices at the 36-byte stride later passed to SetStreamSource.
// The corners come in strip order, (−1, −1), (1, −1), (−1, 1), (1, 1), and give two triangles from
// vertex 0, with texture coordinates running 0 to 1 along x and along y.
TEST_F(VertexBufferTest, TexturedQuadIsAUnitSquareFacingZ) {
  VertexBufferHandle quad = createTexturedQuad();
  EXPECT_EQ(calls(), (Calls{"CreateVertexBuffer(144, 0x00000008, 0x00000152, 0)",
                            "Lock(VertexBuffer#3, 0, 0, 0x00000000)", "Unlock(VertexBuffer#3)"}));
  const auto vertices = verticesOf<LitTexturedVertex>(quad);
  EXPECT_EQ(positionsOf(vertices),
            (std::vector<Position>{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}));
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(vertices[k].u, uv[k][0]);
    EXPECT_EQ(vertices[k].v, uv[k][1]);
    EXPECT_EQ(vertices[k].nz, 1.0f);
    EXPECT_EQ(vertices[k].color, 0xFFFFFFFFu);
  }
  vertexBufferDraw(&quad);
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000152)", "SetStreamSource(0, VertexBuffer#3, 0, 36)",
                            "DrawPrimitive(5, 0, 2)"}));
}

TEST_F(VertexBufferTest, ScreenQuadCoversItsRectangle) {
  // Corners span x to x + width and y to y + height, so (10, 20) with 100 by 50 reaches (110, 70);
  // the screen layout's stride is 24 bytes.
  VertexBufferHandle quad = createTexturedQuad2D(10, 20, 100, 50);
  const auto vertices = verticesOf<ScreenTexturedVertex>(quad);
  EXPECT_EQ(positionsOf(vertices),
            (std::vector<Position>{{10, 20, 0}, {110, 20, 0}, {10, 70, 0}, {110, 70, 0}}));
  for (const ScreenTexturedVertex& v : vertices) EXPECT_EQ(v.rhw, 1.0f);
  vertexBufferDraw(&quad);
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000104)", "SetStreamSource(0, VertexBuffer#3, 0, 24)",
                            "DrawPrimitive(5, 0, 2)"}));
}

TEST_F(VertexBufferTest, CubeHasSixFacesWithOutwardNormalsAndWholeTextures) {
  VertexBufferHandle cube = createTexturedCube();
  const auto vertices = verticesOf<LitTexturedVertex>(cube);
  ASSERT_EQ(vertices.size(), 24u);
  EXPECT_EQ(positionsOf(vertices),
            (std::vector<Position>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                   {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                   {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1},
                                   {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
                                   {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1},
                                   {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}));
  // Outward: the face's normal points from the cube's centre through the face.
  for (int face = 0; face < 6; ++face) {
    const LitTexturedVertex& v = vertices[face * 4];
    // Along an outward unit normal, each corner lies 0.5 from the centre (0.5, 0.5, 0.5), so the
    // four dot products add up to 4 × 0.5 = 2; an inward normal would give −2. Each face's normal
    // is read from its first vertex.
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const LitTexturedVertex& c = vertices[face * 4 + k];
      sum += (c.x - 0.5f) * v.nx + (c.y - 0.5f) * v.ny + (c.z - 0.5f) * v.nz;
      // Corner k of a face gets u = k mod 2 and v = k / 2, so corners 0 to 3 read (0, 0), (1, 0),
      // (0, 1), (1, 1): the whole texture on every face.
      EXPECT_EQ(c.u, k % 2) << "face " << face;
      EXPECT_EQ(c.v, k / 2) << "face " << face;
    }
    EXPECT_FLOAT_EQ(sum, 2.0f) << "face " << face;
    EXPECT_FLOAT_EQ(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f) << "face " << face;
  }
  vertexBufferDraw(&cube);
  Calls expected = {"SetFVF(0x00000152)", "SetStreamSource(0, VertexBuffer#3, 0, 36)"};
  // Each face is drawn as its own two-primitive strip starting at vertex 4 × face: 0, 4, and so on
  // up to 20.
  for (int s = 0; s < 6; ++s) expected.push_back("DrawPrimitive(5, " + std::to_string(4 * s) + ", 2)");
  EXPECT_EQ(calls(), expected);
  vertexBufferDrawSubset(&cube, 5);
  // Subset 5 is the last face, starting at vertex 20. Subsets 6 and −1 lie outside the six faces
  // and add no device call at all, not even the SetFVF and SetStreamSource that the valid subset
  // issued.
  vertexBufferDrawSubset(&cube, 6);
  vertexBufferDrawSubset(&cube, -1);
  EXPECT_EQ(calls(), (Calls{"SetFVF(0x00000152)", "SetStreamSource(0, VertexBuffer#3, 0, 36)",
                            "DrawPrimitive(5, 20, 2)"}));
}

TEST_F(VertexBufferTest, AxisDrawsUntexturedAndPutsStageZeroBack) {
  VertexBufferHandle axis = createAxis();
  const auto vertices = verticesOf<ColoredVertex>(axis);
  EXPECT_EQ(positionsOf(vertices), (std::vector<Position>{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                                          {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}));
  EXPECT_EQ(vertices[0].color, 0xFF0000FFu);
  EXPECT_EQ(vertices[5].color, 0xFFFFFFFFu);

  // The texture is made after the axis buffer, so it is resource #4; binding it gives the draw
  // something to unbind and then restore.
  TextureHandle texture = createTexture(4, 4);
  device->SetTexture(0, texture.get());
  calls();
  vertexBufferDraw(&axis);
  // The untextured draw unbinds stage 0 first and draws the six vertices as three two-vertex
  // primitives at a 16-byte stride. It then binds again the texture that was there before.
  EXPECT_EQ(calls(), (Calls{"SetTexture(0, null)", "SetFVF(0x00000042)",
                            "SetStreamSource(0, VertexBuffer#3, 0, 16)", "DrawPrimitive(2, 0, 3)",
                            "SetTexture(0, Texture#4)"}));
  IDirect3DBaseTexture9* bound = nullptr;
  // In Direct3D 9, GetTexture adds a reference, hence the Release once the pointer has been
  // compared.
  device->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture.get());
  bound->Release();

  device->SetTexture(0, nullptr);
  calls();
  vertexBufferDraw(&axis);
  EXPECT_EQ(calls().back(), "DrawPrimitive(2, 0, 3)");  // nothing to put back
}

TEST_F(VertexBufferTest, EmptyHandleDrawsNothing) {
  // A default handle holds no buffer, so none of the three draw functions touches the device.
  VertexBufferHandle empty;
  vertexBufferDraw(&empty);
  vertexBufferDrawSubset(&empty, 0);
  vertexBufferDraw2D(&empty, vector3(0, 0, 0), 1.0f);
  EXPECT_TRUE(calls().empty());
}

TEST_F(VertexBufferTest, SharedQuadIsMadeOncePerDevice) {
  const VertexBufferData* first = sharedTexturedQuad().get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(sharedTexturedQuad().get(), first);
  EXPECT_EQ(sharedTexturedQuad()->format, 0x152u);
  RecordingDevice other;
  // Pointing the process-wide device at a second recording device must give a different quad,
  // because the quad is cached per device.
  device = other.get();
  EXPECT_NE(sharedTexturedQuad().get(), first);
  // The original device is put back before `other` goes out of scope, and the quad is asked for
  // once more on it.
  device = recording.get();
  sharedTexturedQuad();
}

}  // namespace
