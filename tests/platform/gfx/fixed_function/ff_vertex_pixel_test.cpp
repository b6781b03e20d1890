// Pixels of the vertex side of generated programs on real GL: specular and diffuse lighting
// with directional, point and spot lights, material colour sources, vertex and table fog,
// texture matrices and coordinate generation, vertex blending, user clip planes,
// pre-transformed positions and points. Expected colours are the graphics API's published
// results for these set-ups, or are computed here from its lighting and fog formulas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ff_gl_harness.h"
#include "platform/gfx/d3d9_constants.h"

namespace {

class FixedFunctionVertex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FfGlHarness::instance().ready()) GTEST_SKIP() << "no GL 3.3 core context";
  }
};

// One pixel check: window coordinates, the expected 0xRRGGBB colour and the allowed difference.
struct Probe {
  int x, y;
  uint32_t expected;
  int tolerance;
};

using Drawing = std::function<void(FfGlHarness&, const FixedFunctionProgram&)>;

// Renders one frame and checks every probe against it. The ASSERT returns only from this helper,
// so a failed render skips that case's probes while the caller's loop goes on to its next case.
void renderAndProbe(const std::string& name, const FixedFunctionKey& key, int width, int height,
                    uint32_t clear, const Drawing& drawing, const std::vector<Probe>& probes) {
  FfGlHarness& gl = FfGlHarness::instance();
  std::string log;
  ASSERT_TRUE(gl.render(key, width, height, clear, drawing, &log)) << name << "\n" << log;
  for (const Probe& probe : probes)
    EXPECT_TRUE(ffColorNear(gl.pixel(probe.x, probe.y), probe.expected, probe.tolerance))
        << name << " at " << probe.x << "," << probe.y;
}

// A (cells+1) x (cells+1) vertex grid over NDC [-1,1]^2 at depth z, as a triangle list, so
// lighting is sampled at known vertices (screen positions multiple of width/cells).
std::vector<FfVertex> grid(int cells, float z, const FfVertex& vertex) {
  std::vector<FfVertex> vertices;
  const auto at = [&](int i, int j) {
    FfVertex v = vertex;
    // x runs from -1 at i = 0 to 1 at i = cells; with 4 cells on 640 pixels, i = 1 lands at x =
    // -0.5, pixel 160.
    v.position[0] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(cells);
    // Row j = 0 is the top edge, y = 1, and y falls as j grows.
    v.position[1] = 1.0f - 2.0f * static_cast<float>(j) / static_cast<float>(cells);
    v.position[2] = z;
    return v;
  };
  // Each cell becomes two triangles, (0,0) (1,0) (0,1) and (0,1) (1,0) (1,1), so the list holds 6
  // * cells * cells vertices, with shared corners repeated.
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i)
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}})
        vertices.push_back(at(i + di, j + dj));
  return vertices;
}

// A pre-transformed quad over the screen rectangle [x0,x1] x [y0,y1] (pixels).
std::vector<FfVertex> screenQuad(float x0, float y0, float x1, float y1, float z, float rhw,
                                 const FfVertex& vertex = FfVertex{}) {
  std::vector<FfVertex> quad = ffQuad(x0, y1, x1, y0, z, vertex);
  // The rhw goes into the fourth position component of every corner.
  for (FfVertex& v : quad) v.position[3] = rhw;
  return quad;
}

// Mirrors one element of the ff_Light uniform array field for field. The defaults are a black
// directional light pointing along +z, with zero range, attenuation and cone angles.
struct Light {
  DWORD type = D3DLIGHT_DIRECTIONAL;
  float diffuse[4] = {0, 0, 0, 0};
  float specular[4] = {0, 0, 0, 0};
  float ambient[4] = {0, 0, 0, 0};
  float position[3] = {0, 0, 0};
  float direction[3] = {0, 0, 1};
  float range = 0, falloff = 0;
  float attenuation[3] = {0, 0, 0};
  float theta = 0, phi = 0;
};

void uploadLight(FfGlHarness& h, int index, const Light& light) {
  // Each field is set by its full name, ff_Light[index].field.
  const std::string base = "ff_Light[" + std::to_string(index) + "].";
  const auto set4 = [&](const char* field, const float* v) {
    // The colours go up as four floats; position, direction and attenuation as three; range,
    // falloff, theta and phi as one each.
    h.setUniform((base + field).c_str(), {v[0], v[1], v[2], v[3]});
  };
  const auto set3 = [&](const char* field, const float* v) {
    h.setUniform((base + field).c_str(), {v[0], v[1], v[2]});
  };
  set4("diffuse", light.diffuse);
  set4("specular", light.specular);
  set4("ambient", light.ambient);
  set3("position", light.position);
  set3("direction", light.direction);
  set3("attenuation", light.attenuation);
  h.setUniform((base + "range").c_str(), {light.range});
  h.setUniform((base + "falloff").c_str(), {light.falloff});
  h.setUniform((base + "theta").c_str(), {light.theta});
  h.setUniform((base + "phi").c_str(), {light.phi});
}

FixedFunctionKey litKey(DWORD fvf, std::initializer_list<DWORD> lightTypes) {
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(fvf);
  // Lights take slots 0, 1 and onward in the order given, counting enabledLightCount up. Lighting
  // stays at its default, which the key tests show is on.
  for (DWORD type : lightTypes) key.lightType[key.enabledLightCount++] = static_cast<uint8_t>(type);
  return key;
}

TEST_F(FixedFunctionVertex, SpecularLightingOfEachLightType) {
  // A grid at z = 1 facing the camera, material and light specular white, power 30 unless
  // stated; the published colours at (160,120), (320,120) and (320,240) of 640 x 480.
  constexpr float kPi = 3.14159265f;
  Light directional;
  directional.specular[0] = directional.specular[1] = directional.specular[2] = 1;
  // point copies directional's white specular, then becomes a point light at the origin with range
  // 100 and attenuation 1/d².
  Light point = directional;
  point.type = D3DLIGHT_POINT;
  point.range = 100;
  point.attenuation[2] = 1;
  Light spot = point;
  spot.type = D3DLIGHT_SPOT;
  // Theta and phi are full cone angles, the inner pi/12 and the outer pi/3; expectedDiffuse below
  // halves them before taking cosines.
  spot.theta = kPi / 12;
  spot.phi = kPi / 3;
  spot.falloff = 1;
  Light shortPoint = point;
  // With range 1.2, the grid vertex (-0.5, 0.5, 1) under pixel (160, 120) is about 1.22 from the
  // light and goes dark. The vertex (0, 0.5, 1) under (320, 120) is about 1.12 away and keeps the
  // point light's 0x5a5a5a.
  shortPoint.range = 1.2f;
  Light behind = point;
  // At (-1.1, 0, 1.1) the light lies beyond the grid plane z = 1, on the side away from the -z
  // normal, so every probe is black.
  behind.position[0] = -1.1f;
  behind.position[2] = 1.1f;
  const struct {
    const char* name;
    // A reference to one of the lights above, which outlive the loop.
    const Light& light;
    bool localViewer;
    float power;
    uint32_t expected[3];
  } cases[] = {
      {"directional, distant viewer", directional, false, 30, {0xffffff, 0xffffff, 0xffffff}},
      {"directional, local viewer", directional, true, 30, {0x3c3c3c, 0x717171, 0xffffff}},
      {"point, distant viewer", point, false, 30, {0x282828, 0x5a5a5a, 0xffffff}},
      {"point, local viewer", point, true, 30, {0x000000, 0x070707, 0xffffff}},
      {"spot, distant viewer", spot, false, 30, {0x000000, 0x141414, 0xffffff}},
      {"spot, local viewer", spot, true, 30, {0x000000, 0x020202, 0xffffff}},
      {"point out of range at the corners", shortPoint, false, 30, {0x000000, 0x5a5a5a, 0xffffff}},
      {"point, power 0", point, false, 0, {0xaaaaaa, 0xcccccc, 0xffffff}},
      {"spot, power 0", spot, false, 0, {0x000000, 0x2e2e2e, 0xffffff}},
      {"point behind the surface", behind, true, 0, {0x000000, 0x000000, 0x000000}},
  };
  for (const auto& c : cases) {
    FixedFunctionKey key = litKey(D3DFVF_XYZ | D3DFVF_NORMAL, {c.light.type});
    key.specularEnable = 1;
    // Only this flag differs between the two directional cases: white at every probe with a
    // distant viewer, dimmer away from the centre with a local one.
    key.localViewer = c.localViewer;
    FfVertex vertex;
    // The normal points back at the camera, which sits at the origin and looks along +z at the
    // grid.
    vertex.normal[2] = -1;
    renderAndProbe(c.name, key, 640, 480, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     uploadLight(h, 0, c.light);
                     h.setUniform("ff_MaterialSpecular", {1, 1, 1, 1});
                     h.setUniform("ff_MaterialPower", {c.power});
                     // With 4 cells on 640 x 480, vertices fall every 160 pixels across and every
                     // 120 down, so each probe sits on a vertex and reads its lit colour without
                     // interpolation.
                     h.draw(p, grid(4, 1.0f, vertex));
                   },
                   {{160, 120, c.expected[0], 1}, {320, 120, c.expected[1], 1},
                    {320, 240, c.expected[2], 1}});
  }
}

// Diffuse and ambient lighting of one vertex by the pipeline's formulas, for light colours
// (1, 0.5, 0.25) diffuse and (0.2, 0.1, 0.05) ambient on a white material.
uint32_t expectedDiffuse(const Light& light, const float (&p)[3], const float (&n)[3],
                         const float (&globalAmbient)[3]) {
  // l ends up as the unit vector from the vertex towards the light; atten stays 1 for a
  // directional light.
  double l[3], atten = 1;
  if (light.type == D3DLIGHT_DIRECTIONAL) {
    const double len = std::sqrt(light.direction[0] * light.direction[0] +
                                 light.direction[1] * light.direction[1] +
                                 light.direction[2] * light.direction[2]);
    // For the directional light below, (-0.5, 0.25, 1) has length about 1.146, so l is about
    // (0.436, -0.218, -0.873), and with n = (0.6, 0, -0.8) nDotL comes to about 0.96.
    for (int i = 0; i < 3; ++i) l[i] = -light.direction[i] / len;
  } else {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      l[i] = light.position[i] - p[i];
      d2 += l[i] * l[i];
    }
    const double d = std::sqrt(d2);
    for (double& c : l) c /= d;
    // Beyond range the light contributes nothing, ambient included; inside it, attenuation is 1 /
    // (a0 + a1 d + a2 d²).
    atten = d > light.range ? 0
                            : 1 / (light.attenuation[0] + light.attenuation[1] * d +
                                   light.attenuation[2] * d2);
    if (light.type == D3DLIGHT_SPOT) {
      const double len = std::sqrt(light.direction[0] * light.direction[0] +
                                   light.direction[1] * light.direction[1] +
                                   light.direction[2] * light.direction[2]);
      double rho = 0;
      // rho is the cosine between the spot direction and the ray from the light to the vertex,
      // hence the minus sign on l.
      for (int i = 0; i < 3; ++i) rho -= l[i] * light.direction[i] / len;
      const double ct = std::cos(light.theta / 2), cp = std::cos(light.phi / 2);
      // Inside the inner half-angle the spot is at full strength and outside the outer one it is
      // off. Between them the term is (rho - cos(phi/2)) / (cos(theta/2) - cos(phi/2)) raised to
      // falloff.
      atten *= rho > ct ? 1 : (rho <= cp ? 0 : std::pow((rho - cp) / (ct - cp), light.falloff));
    }
  }
  // A surface facing away from the light gets no diffuse, but the ambient terms below still apply.
  const double nDotL = std::fmax(0.0, n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
  double rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = globalAmbient[i] + atten * light.ambient[i] + light.diffuse[i] * nDotL * atten;
  return ffColor(rgb[0], rgb[1], rgb[2]);
}

TEST_F(FixedFunctionVertex, DiffuseLightingWithAttenuationAndCone) {
  // A 4 x 4-cell grid at z = 1 on 64 x 64: vertices land on pixels 0, 16, 32, 48, 64.
  const float normal[3] = {0.6f, 0.0f, -0.8f};
  const float globalAmbient[3] = {0.1f, 0.05f, 0.0f};
  Light base;
  base.diffuse[0] = 1, base.diffuse[1] = 0.5f, base.diffuse[2] = 0.25f;
  base.ambient[0] = 0.2f, base.ambient[1] = 0.1f, base.ambient[2] = 0.05f;
  Light directional = base;
  directional.direction[0] = -0.5f, directional.direction[1] = 0.25f, directional.direction[2] = 1;
  Light point = base;
  point.type = D3DLIGHT_POINT;
  point.position[0] = 0.5f, point.position[1] = 0.25f, point.position[2] = -0.5f;
  // With range 2.2, the light at (0.5, 0.25, -0.5) reaches every probed vertex; the farthest,
  // (-0.5, -0.5, 1), is about 1.95 away.
  point.range = 2.2f;
  point.attenuation[0] = 0.5f, point.attenuation[1] = 0.25f, point.attenuation[2] = 0.1f;
  Light spot = point;
  spot.type = D3DLIGHT_SPOT;
  // The spot sits at (0, 0, -0.5) and points mostly along +z, tilted towards +x.
  spot.position[0] = 0;
  spot.position[1] = 0;
  spot.direction[0] = 0.2f, spot.direction[1] = 0, spot.direction[2] = 1;
  // Angles are in radians: an inner cone of 0.6, an outer cone of 1.4 and quadratic falloff
  // between them.
  spot.theta = 0.6f, spot.phi = 1.4f, spot.falloff = 2;
  for (const Light* light : {&directional, &point, &spot}) {
    FixedFunctionKey key = litKey(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {light->type});
    key.normalizeNormals = 1;
    FfVertex vertex;
    std::copy(std::begin(normal), std::end(normal), vertex.normal);
    std::vector<Probe> probes;
    // Probes take only the interior vertices. Vertex (i, j) is at x = -1 + 0.5 i, y = 1 - 0.5 j,
    // which is pixel (16 i, 16 j) on the 64-pixel target.
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) {
        const float p[3] = {-1 + 0.5f * i, 1 - 0.5f * j, 1};
        probes.push_back({16 * i, 16 * j, expectedDiffuse(*light, p, normal, globalAmbient), 1});
      }
    renderAndProbe("light type " + std::to_string(light->type), key, 64, 64, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     uploadLight(h, 0, *light);
                     // White material ambient, so the ambient terms reach the pixel at full
                     // strength.
                     h.setUniform("ff_MaterialAmbient", {1, 1, 1, 1});
                     h.setUniform("ff_GlobalAmbient", {globalAmbient[0], globalAmbient[1],
                                                       globalAmbient[2], 1});
                     // Unnormalised input normal: NORMALIZENORMALS restores unit length.
                     FfVertex scaled = vertex;
                     for (float& c : scaled.normal) c *= 3;
                     h.draw(p, grid(4, 1.0f, scaled));
                   },
                   probes);
  }
}

TEST_F(FixedFunctionVertex, MaterialColourSources) {
  // Global ambient white, material ambient (0,0,0.5) and emissive (0,0,0.25), no lights;
  // vertex diffuse red, specular green.
  const struct {
    DWORD fvf;
    bool colorVertex;
    DWORD ambientSource, emissiveSource;
    uint32_t expected;
  } cases[] = {
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, false, D3DMCS_COLOR1, D3DMCS_COLOR2, 0x0000c0},
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, true, D3DMCS_COLOR1, D3DMCS_COLOR2, 0xffff00},
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, true, D3DMCS_MATERIAL, D3DMCS_COLOR2, 0x00ff80},
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, true, D3DMCS_COLOR1, D3DMCS_MATERIAL, 0xff0040},
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, true, D3DMCS_COLOR1, D3DMCS_COLOR1, 0xff0000},
      {D3DFVF_DIFFUSE | D3DFVF_SPECULAR, true, D3DMCS_COLOR2, D3DMCS_COLOR2, 0x00ff00},
      {D3DFVF_SPECULAR, true, D3DMCS_COLOR1, D3DMCS_COLOR2, 0xff0080},
      {D3DFVF_SPECULAR, true, D3DMCS_COLOR1, D3DMCS_MATERIAL, 0x0000c0},
      {D3DFVF_DIFFUSE, true, D3DMCS_COLOR1, D3DMCS_COLOR2, 0xff0040},
      {D3DFVF_DIFFUSE, true, D3DMCS_COLOR2, D3DMCS_MATERIAL, 0x0000c0},
      {0, true, D3DMCS_COLOR1, D3DMCS_COLOR2, 0x0000c0},
  };
  // Each expected colour is global ambient times the ambient source, plus the emissive source. A
  // source falls back to the material when colorVertex is off or the layout lacks that colour.
  // With specular only, ambient COLOR1 takes the material's (0, 0, 0.5) and emissive COLOR2 the
  // red vertex colour, giving 0xff0080.
  for (const auto& c : cases) {
    // No lights are enabled, so only the ambient and emissive terms contribute.
    FixedFunctionKey key = litKey(D3DFVF_XYZ | c.fvf, {});
    key.colorVertex = c.colorVertex;
    key.ambientMaterialSource = static_cast<uint8_t>(c.ambientSource);
    key.emissiveMaterialSource = static_cast<uint8_t>(c.emissiveSource);
    FfVertex vertex;
    vertex.diffuse = 0xffff0000;
    vertex.specular = 0xff00ff00;
    // Without a diffuse element the vertex's first colour (red) is its specular.
    if (!(c.fvf & D3DFVF_DIFFUSE)) vertex.specular = 0xffff0000;
    char name[64];
    std::snprintf(name, sizeof name, "fvf %#x colour vertex %d sources %u/%u", c.fvf,
                  c.colorVertex, c.ambientSource, c.emissiveSource);
    renderAndProbe(name, key, 32, 32, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     h.setUniform("ff_GlobalAmbient", {1, 1, 1, 1});
                     // Material ambient (0, 0, 0.5) plus emissive (0, 0, 0.25) make the 0x0000c0
                     // of the cases where both terms come from the material.
                     h.setUniform("ff_MaterialAmbient", {0, 0, 0.5f, 0});
                     h.setUniform("ff_MaterialEmissive", {0, 0, 0.25f, 0});
                     h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
                   },
                   {{16, 16, c.expected, 1}});
  }
}

TEST_F(FixedFunctionVertex, LightingDefaultsWithoutLightsOrColours) {
  const struct {
    const char* name;
    DWORD fvf;
    bool lighting;
    int lights;
    uint32_t diffuse;
    uint32_t expected;
  } cases[] = {
      {"unlit vertex colour", D3DFVF_DIFFUSE, false, 0, 0xffff0000, 0xff0000},
      {"lit without lights and with a zero material is black", D3DFVF_DIFFUSE, true, 0,
       0xffff0000, 0x000000},
      {"unlit without a colour is white", 0, false, 0, 0, 0xffffff},
      {"a white directional light along +z on a facing normal", D3DFVF_NORMAL | D3DFVF_DIFFUSE,
       true, 1, 0xff0000ff, 0x0000ff},
  };
  for (const auto& c : cases) {
    FixedFunctionKey key = litKey(D3DFVF_XYZ | c.fvf, {});
    key.lighting = c.lighting;
    // Only the last case enables a light; the others have none, whether lighting is on or off.
    if (c.lights) key.lightType[key.enabledLightCount++] = D3DLIGHT_DIRECTIONAL;
    FfVertex vertex;
    vertex.diffuse = c.diffuse;
    vertex.normal[2] = -1;
    // White diffuse along the default +z direction, opposite the -z normal, so nDotL is 1 and the
    // lit blue vertex colour comes through unchanged.
    Light light;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 1;
    // The grey clear matches none of the expected colours, so a pixel that was not drawn fails.
    renderAndProbe(c.name, key, 32, 32, 0xff808080,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     uploadLight(h, 0, light);
                     h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
                   },
                   {{16, 16, c.expected, 1}});
  }
}

// One fog scenario: configure edits the common key built in the loop, drawing sets the fog
// parameters and draws, and probes check the result.
struct FogCase {
  const char* name;
  std::function<void(FixedFunctionKey&)> configure;
  Drawing drawing;
  std::vector<Probe> probes;
};

// The default specular is opaque black; its alpha of 1 is what leaves the colour unfogged when
// both fog modes are off.
FfVertex coloured(uint32_t diffuse, uint32_t specular = 0xff000000) {
  FfVertex v;
  v.diffuse = diffuse;
  v.specular = specular;
  return v;
}

// A quad whose left edge is at depth zLeft and right edge at zRight.
std::vector<FfVertex> slopedQuad(float zLeft, float zRight, const FfVertex& left,
                                 const FfVertex& right) {
  std::vector<FfVertex> quad = ffQuad(-1, -1, 1, 1, 0, left);
  for (FfVertex& v : quad) {
    // Each corner becomes a copy of left or right by its side of x = 0, keeping only ffQuad's x, y
    // and texture coordinates.
    const bool isRight = v.position[0] > 0;
    const float x = v.position[0], y = v.position[1], u = v.texCoord[0][0], t = v.texCoord[0][1];
    v = isRight ? right : left;
    v.position[0] = x, v.position[1] = y, v.position[2] = isRight ? zRight : zLeft;
    v.texCoord[0][0] = u, v.texCoord[0][1] = t;
  }
  return quad;
}

TEST_F(FixedFunctionVertex, FogSourcesFormulasAndDistances) {
  // Matrices are 16 floats with the translation in elements 12 to 14: translateZ moves z by -0.5,
  // plusOneZ by +1 and orthographicShift by -1. flattenZ zeroes the z output.
  const float translateZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.5f, 1};
  const float plusOneZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
  const float orthographicShift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
  const float flattenZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const auto vertexFog = [](DWORD mode) {
    return [mode](FixedFunctionKey& k) { k.fogVertexMode = static_cast<uint8_t>(mode); };
  };
  const auto tableFog = [](DWORD mode) {
    return [mode](FixedFunctionKey& k) { k.fogTableMode = static_cast<uint8_t>(mode); };
  };
  const auto preTransformed = [](DWORD vertexMode, DWORD tableMode) {
    return [=](FixedFunctionKey& k) {
      // Pre-transformed cases replace the whole layout, swapping XYZ for XYZRHW.
      k.setVertexLayoutFromFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
      k.fogVertexMode = static_cast<uint8_t>(vertexMode);
      k.fogTableMode = static_cast<uint8_t>(tableMode);
    };
  };
  // The fog parameters default to start 0, end 1 and density 1; a case passes its own array to
  // change them.
  const auto quad = [](float z, uint32_t diffuse, std::array<float, 4> fog = {0, 1, 1, 0}) {
    return [=](FfGlHarness& h, const FixedFunctionProgram& p) {
      h.setUniform("ff_FogParams", {fog[0], fog[1], fog[2], fog[3]});
      h.draw(p, ffQuad(-1, -1, 1, 1, z, coloured(diffuse)));
    };
  };
  const std::vector<FogCase> cases = {
      {"specular alpha 1 leaves the colour when both modes are off",
       [](FixedFunctionKey&) {}, quad(0.1f, 0xffff0000), {{320, 240, 0xff0000, 1}}},
      {"vertex linear fog at the end distance", vertexFog(D3DFOG_LINEAR),
       quad(1.0f, 0xffff0000), {{320, 240, 0x00ff00, 1}}},
      {"vertex fog does not apply to pre-transformed vertices",
       preTransformed(D3DFOG_LINEAR, D3DFOG_NONE),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.draw(p, screenQuad(0, 0, 640, 480, 1, 1, coloured(0xffffff00)));
       },
       {{320, 240, 0xffff00, 1}}},
      {"table fog applies to pre-transformed vertices on their z",
       preTransformed(D3DFOG_LINEAR, D3DFOG_LINEAR),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.draw(p, screenQuad(0, 0, 640, 480, 1, 1, coloured(0xffffff00)));
       },
       {{320, 240, 0x00ff00, 1}}},
      {"vertex fog with start == end fogs everything", vertexFog(D3DFOG_LINEAR),
       quad(0.1f, 0xffff0000, {512, 512, 1, 0}), {{320, 240, 0x00ff00, 1}}},
      {"reversed vertex linear fog", vertexFog(D3DFOG_LINEAR),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         // Start 0.8 lies above end 0.2, so the factor is (0.2 - z) / (0.2 - 0.8). At z = 0.7 that
         // is about 0.833, blue 0xd4 and green 0x2b; at z = 0.4 it is about 0.333. z = 0.1 and z =
         // 0.9 fall outside and clamp to full fog and no fog.
         h.setUniform("ff_FogParams", {0.8f, 0.2f, 1, 0});
         const FfVertex blue = coloured(0xff0000ff);
         h.draw(p, ffQuad(-1, -1, 0, 0, 0.1f, blue));
         h.draw(p, ffQuad(-1, 0, 0, 1, 0.7f, blue));
         h.draw(p, ffQuad(0, 0, 1, 1, 0.4f, blue));
         h.draw(p, ffQuad(0, -1, 1, 0, 0.9f, blue));
       },
       {{160, 360, 0x00ff00, 2}, {160, 120, 0x002bd4, 2}, {480, 120, 0x00aa55, 2},
        {480, 360, 0x0000ff, 2}}},
      {"table fog on device depth after the world transform", tableFog(D3DFOG_LINEAR),
       [=](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.setUniform("ff_FogParams", {0, 1, 1, 1});
         // The world matrix moves z 0.5 to 0 and z 1.5 to 1, so with start 0 and end 1 the left
         // half is unfogged and the right half fully fogged.
         h.setMatrix("ff_World[0]", translateZ);
         h.draw(p, ffQuad(-1, -1, 0, 1, 0.5f, coloured(0xffff0000)));
         h.draw(p, ffQuad(0, -1, 1, 1, 1.5f, coloured(0xffff0000)));
       },
       {{160, 240, 0xff0000, 4}, {480, 240, 0x00ff00, 1}}},
      {"table fog with an orthographic projection uses device z", tableFog(D3DFOG_LINEAR),
       [=](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.setUniform("ff_FogParams", {0, 1, 1, 1});
         h.setMatrix("ff_World[0]", plusOneZ);
         // z 0.1 becomes 1.1 in the world and 0.1 after the projection; a factor of 0.9 gives red
         // 0xe5 and green 0x19.
         h.setMatrix("ff_Projection", orthographicShift);
         h.draw(p, ffQuad(-1, -1, 1, 1, 0.1f, coloured(0xffff0000)));
       },
       {{320, 240, 0xe51900, 4}}},
      {"table fog ignores range fog",
       [](FixedFunctionKey& k) {
         // Range fog would fog the corners, whose eye distance is 1.5. Table fog keeps using depth
         // 0.5, below the start, so the whole quad stays red.
         k.fogTableMode = D3DFOG_LINEAR;
         k.rangeFogEnable = 1;
       },
       quad(0.5f, 0xffff0000, {0.75f, 0.75001f, 1, 1}),
       {{10, 10, 0xff0000, 1}, {630, 10, 0xff0000, 1}, {10, 470, 0xff0000, 1},
        {630, 470, 0xff0000, 1}}},
      {"vertex range fog uses the distance from the eye",
       [](FixedFunctionKey& k) {
         // The corners are at eye distance sqrt(1 + 1 + 0.25) = 1.5, past the end of 0.75001, so
         // they get full fog even though their depth of 0.5 alone would give none.
         k.fogVertexMode = D3DFOG_LINEAR;
         k.rangeFogEnable = 1;
       },
       quad(0.5f, 0xffff0000, {0.75f, 0.75001f, 1, 0}),
       {{10, 10, 0x00ff00, 1}, {630, 10, 0x00ff00, 1}, {10, 470, 0x00ff00, 1},
        {630, 470, 0x00ff00, 1}}},
      {"vertex fog takes the absolute eye depth", vertexFog(D3DFOG_LINEAR),
       [=](FfGlHarness& h, const FixedFunctionProgram& p) {
         // flattenZ keeps the quad at eye z -0.5 on screen. Fog takes the absolute depth 0.5, so
         // the factor is 0.5: half red, half green.
         h.setMatrix("ff_Projection", flattenZ);
         h.draw(p, ffQuad(-1, -1, 1, 1, -0.5f, coloured(0xffff0000)));
       },
       {{320, 240, 0x808000, 2}}},
      {"vertex fog clamps a negative factor", vertexFog(D3DFOG_LINEAR),
       [=](FfGlHarness& h, const FixedFunctionProgram& p) {
         // With start -1 and end 0, the factor at depth 0.5 is (0 - 0.5) / 1 = -0.5, which clamps
         // to 0: full fog.
         h.setUniform("ff_FogParams", {-1, 0, 1, 0});
         h.setMatrix("ff_Projection", flattenZ);
         h.draw(p, ffQuad(-1, -1, 1, 1, -0.5f, coloured(0xffff0000)));
       },
       {{320, 240, 0x00ff00, 2}}},
      {"vertex exponential fog", vertexFog(D3DFOG_EXP),
       [=](FfGlHarness& h, const FixedFunctionProgram& p) {
         // EXP at depth 0.5 with density 1 gives exp(-0.5) = 0.607: red 0x9b and green 0x64.
         h.setMatrix("ff_Projection", flattenZ);
         h.draw(p, ffQuad(-1, -1, 1, 1, -0.5f, coloured(0xffff0000)));
       },
       {{320, 240, 0x9b6400, 2}}},
      {"table fog on pre-transformed z whatever the rhw", preTransformed(D3DFOG_NONE, D3DFOG_LINEAR),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         const FfVertex red = coloured(0xffff0000);
         // Table fog uses z 0.7 in every strip whatever its rhw, zero included. A factor of 0.3
         // gives red 0x4c and green 0xb2; the last strip's z 0.3 gives a factor of 0.7.
         h.draw(p, screenQuad(0, 0, 160, 480, 0.7f, 0, red));
         h.draw(p, screenQuad(160, 0, 320, 480, 0.7f, 1 / 0.3f, red));
         h.draw(p, screenQuad(320, 0, 480, 480, 0.7f, 1 / 3.0f, red));
         h.draw(p, screenQuad(480, 0, 640, 480, 0.3f, 1, red));
       },
       {{80, 240, 0x4cb200, 2}, {240, 240, 0x4cb200, 2}, {400, 240, 0x4cb200, 2},
        {560, 240, 0xb24c00, 2}}},
      {"vertex fog with start == end is full fog on both sides", vertexFog(D3DFOG_LINEAR),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.setUniform("ff_FogParams", {0.5f, 0.5f, 1, 1});
         // The fog colour is set to red after the loop's green, so the case's value wins.
         h.setColor("ff_FogColor", 0xffff0000);
         const FfVertex green = coloured(0xff00ff00);
         h.draw(p, slopedQuad(0, 1, green, green));
       },
       {{310, 240, 0xff0000, 1}, {330, 240, 0xff0000, 1}}},
      {"table fog with start == end steps at the start", tableFog(D3DFOG_LINEAR),
       [](FfGlHarness& h, const FixedFunctionProgram& p) {
         h.setUniform("ff_FogParams", {0.5f, 0.5f, 1, 1});
         h.setColor("ff_FogColor", 0xffff0000);
         const FfVertex green = coloured(0xff00ff00);
         // Table fog steps at depth 0.5. Pixel 310 lies just left of centre, below that depth, and
         // stays green, while pixel 330 is fogged red.
         h.draw(p, slopedQuad(0, 1, green, green));
       },
       {{310, 240, 0x00ff00, 1}, {330, 240, 0xff0000, 1}}},
  };
  // Every case starts from the same unlit, coloured layout with fog enabled and both modes off;
  // configure then adds its modes or replaces the layout.
  for (const FogCase& c : cases) {
    FixedFunctionKey key;
    key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    key.lighting = 0;
    key.fogEnable = 1;
    c.configure(key);
    renderAndProbe(c.name, key, 640, 480, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     // Green fog is set before the case's drawing runs, so a case that sets its
                     // own fog colour overrides it.
                     h.setColor("ff_FogColor", 0xff00ff00);
                     c.drawing(h, p);
                   },
                   c.probes);
  }
}

TEST_F(FixedFunctionVertex, VertexFogInterpolatesTheFactorInEveryShadeMode) {
  // Blue texture factor, green fog, density 5; depth 0 with specular alpha 1 on the left,
  // depth 1 with specular alpha 0 on the right.
  const struct {
    const char* name;
    DWORD vertexMode, tableMode;
    uint32_t middle;
  } cases[] = {
      {"specular alpha", D3DFOG_NONE, D3DFOG_NONE, 0x007f80},
      {"vertex exponential", D3DFOG_EXP, D3DFOG_NONE, 0x007f80},
      {"table exponential", D3DFOG_NONE, D3DFOG_EXP, 0x00ea15},
      {"table exponential over vertex", D3DFOG_EXP, D3DFOG_EXP, 0x00ea15},
  };
  for (const auto& c : cases) {
    // Each case also runs flat-shaded against the same probes, so the fog factor must still vary
    // across the quad under flat shading.
    for (uint8_t flat : {0, 1}) {
      FixedFunctionKey key;
      key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
      key.lighting = 0;
      key.fogEnable = 1;
      key.flatShading = flat;
      key.fogVertexMode = static_cast<uint8_t>(c.vertexMode);
      key.fogTableMode = static_cast<uint8_t>(c.tableMode);
      key.stages[0].colorOp = D3DTOP_SELECTARG1;
      // Stage 0 outputs the blue texture factor, so only fog changes the pixel.
      key.stages[0].colorArg1 = D3DTA_TFACTOR;
      // At the left edge the factor is 1 in every mode. On the right, EXP at depth 1 with density
      // 5 gives exp(-5) = 0.0067, hence 0x00fd02. In the middle the per-vertex factors average to
      // about 0.5, giving 0x007f80, while table EXP evaluates exp(-2.5) = 0.082 at depth 0.5,
      // giving 0x00ea15.
      renderAndProbe(std::string(c.name) + (flat ? " flat" : ""), key, 640, 480, 0,
                     [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                       h.setColor("ff_FogColor", 0xff00ff00);
                       h.setColor("ff_TextureFactor", 0xff0000ff);
                       h.setUniform("ff_FogParams", {0, 1, 5, 1});
                       h.draw(p, slopedQuad(0, 1, coloured(0xffffffff, 0xff000000),
                                                 coloured(0xffffffff, 0x00000000)));
                     },
                     {{0, 240, 0x0000ff, 2}, {639, 240, 0x00fd02, 2}, {320, 240, c.middle, 2}});
    }
  }
}

// A 256 x 256 texture whose texel (u, v) has red = v and green = u, in texel units.
std::vector<uint32_t> coordinateTexture() {
  std::vector<uint32_t> texels(256 * 256);
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t u = 0; u < 256; ++u) texels[v * 256 + u] = 0xff000000 | (v << 16) | (u << 8);
  return texels;
}

// The colour coordinateTexture gives at (u, v), clamped to its edge texels.
uint32_t colourAt(double u, double v) {
  const auto texel = [](double t) {
    // floor(t * 256) is the texel holding coordinate t, so colourAt(0.125, 0.0625) gives texel
    // (32, 16).
    const int i = static_cast<int>(std::floor(t * 256));
    return i < 0 ? 0 : (i > 255 ? 255 : i);
  };
  return 0xff000000 | (texel(v) << 16) | (texel(u) << 8);
}

TEST_F(FixedFunctionVertex, TextureMatrixAndProjection) {
  const float zero[16] = {};
  // In row-vector form, the output u takes the input's third component and v its fourth.
  const float thirdRowToX_fourthRowToY[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  // Only the third input component reaches the output, as v. With two stored floats the third is
  // expanded to 1, so (0.8, 0.2) maps to u = 0, v = 1, which is all red.
  const float thirdRowToY[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  const float halve[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* name;
    DWORD fvf;
    uint8_t flags;  // TEXTURETRANSFORMFLAGS, PROJECTED as 0x80
    const float (&matrix)[16];
    float coordinates[4];
    uint32_t expected;
  } cases[] = {
      {"disabled transform ignores the matrix", D3DFVF_XYZ | D3DFVF_TEX1, 0, zero, {1, 1}, 0xffff00},
      {"COUNT2 with a zero matrix", D3DFVF_XYZ | D3DFVF_TEX1, 2, zero, {1, 1}, 0x000000},
      {"two floats expand with 1 as the third component", D3DFVF_XYZ | D3DFVF_TEX1, 4,
       thirdRowToX_fourthRowToY, {0.5f, 0.5f}, 0x00ff00},
      {"pre-transformed vertices never use the matrix", D3DFVF_XYZRHW | D3DFVF_TEX1, 2, zero,
       {0, 1}, 0xff0000},
      {"COUNT2 row-vector transform", D3DFVF_XYZ | D3DFVF_TEX1, 2, thirdRowToY, {0.8f, 0.2f},
       0xff0000},
      {"COUNT3 projected divides by the third component",
       D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 3 | 0x80, halve,
       {0.5f, 0.25f, 2}, colourAt(0.125, 0.0625)},
      {"projected without a transform divides by the last of three components",
       D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 0x80, zero, {0.5f, 0.25f, 2},
       colourAt(0.25, 0.125)},
      {"projected without a transform leaves two components undivided",
       D3DFVF_XYZ | D3DFVF_TEX1, 0x80, zero, {0.5f, 0.25f}, colourAt(0.5, 0.25)},
  };
  for (const auto& c : cases) {
    FixedFunctionKey key;
    key.setVertexLayoutFromFVF(c.fvf);
    key.lighting = 0;
    key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
    // The low three bits hold the component count, and 0x80 marks the projected flag.
    key.stages[0].transformCount = c.flags & 0x7;
    key.stages[0].transformProjected = (c.flags & 0x80) != 0;
    FfVertex vertex;
    std::copy(std::begin(c.coordinates), std::end(c.coordinates), vertex.texCoord[0]);
    // Pre-transformed layouts need window coordinates, so they get a screen quad over the 32 x 32
    // target instead of the NDC quad.
    std::vector<FfVertex> quad = key.preTransformed ? screenQuad(0, 0, 32, 32, 0.5f, 1, vertex)
                                                    : ffQuad(-1, -1, 1, 1, 0.5f, vertex);
    // Every vertex then takes the case's coordinates, whatever the quad helper put there, so the
    // sampled texel is the same across the quad.
    for (FfVertex& v : quad) std::copy(std::begin(c.coordinates), std::end(c.coordinates), v.texCoord[0]);
    renderAndProbe(c.name, key, 32, 32, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     h.bindTexture2D(0, 256, 256, coordinateTexture());
                     h.setMatrix("ff_TextureMatrix[0]", c.matrix);
                     h.draw(p, quad);
                   },
                   {{16, 16, c.expected, 1}});
  }
}

TEST_F(FixedFunctionVertex, TextureCoordinateGeneration) {
  // Generated vectors go through a COUNT2 matrix mapping [-1,1] to [0,1]: u = x/2 + 1/2,
  // v = y/2 + 1/2 (the generated w is 1, so the fourth row translates).
  const float toUnit[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
  const double n[3] = {0.3, -0.2, -1.0};
  const double nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double un[3] = {n[0] / nLength, n[1] / nLength, n[2] / nLength};
  // Distant viewer: reflect (0,0,1) about the unit normal.
  const double r[3] = {-2 * un[2] * un[0], -2 * un[2] * un[1], 1 - 2 * un[2] * un[2]};
  // Sphere map of that reflection in the left-handed camera space.
  const double m = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] - 1) * (r[2] - 1));
  const struct {
    const char* name;
    uint8_t generation;
    bool transformed;
    int x, y;
    uint32_t expected;
  } cases[] = {
      // Camera-space position at pixel (8, 24) of 32 x 32 is (-0.5, -0.5, 0.5).
      {"camera-space position", D3DTSS_TCI_CAMERASPACEPOSITION >> 16, true, 8, 24,
       colourAt(0.25, 0.25)},
      {"camera-space normal", D3DTSS_TCI_CAMERASPACENORMAL >> 16, true, 16, 16,
       colourAt(un[0] / 2 + 0.5, un[1] / 2 + 0.5)},
      {"reflection vector, distant viewer", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16, true,
       16, 16, colourAt(r[0] / 2 + 0.5, r[1] / 2 + 0.5)},
      {"sphere map, distant viewer", D3DTSS_TCI_SPHEREMAP >> 16, false, 16, 16,
       colourAt(r[0] / m + 0.5, -r[1] / m + 0.5)},
  };
  for (const auto& c : cases) {
    FixedFunctionKey key;
    key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    key.lighting = 0;
    key.normalizeNormals = 1;
    // A distant viewer, matching r above, which is reflected from the fixed direction (0, 0, 1).
    key.localViewer = 0;
    key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
    // The generation mode sits in the upper 16 bits of the TCI constants; the key stores it
    // shifted down.
    key.stages[0].texCoordGeneration = c.generation;
    // The sphere map case leaves the transform off and uses its coordinates directly; the other
    // cases go through toUnit.
    key.stages[0].transformCount = c.transformed ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE;
    FfVertex vertex;
    // Every vertex carries the same normal, so the normal, reflection and sphere map results are
    // constant over the quad.
    for (int i = 0; i < 3; ++i) vertex.normal[i] = static_cast<float>(n[i]);
    renderAndProbe(c.name, key, 32, 32, 0,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     h.bindTexture2D(0, 256, 256, coordinateTexture());
                     h.setMatrix("ff_TextureMatrix[0]", toUnit);
                     h.draw(p, ffQuad(-1, -1, 1, 1, 0.5f, vertex));
                   },
                   {{c.x, c.y, c.expected, 1}});
  }
}

TEST_F(FixedFunctionVertex, VertexBlendingWithThreeWeights) {
  // View scales by 0.2; WORLD0..3 translate to (-4,4), (-4,-4), (4,-4), (4,4); a small quad at
  // the origin lands where the weighted sum of the four placements puts it.
  const float view[16] = {0.2f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 1};
  const float offsets[4][2] = {{-4, 4}, {-4, -4}, {4, -4}, {4, 4}};
  const struct {
    const char* name;
    float weights[3];
    int x, y;  // where the quad's centre lands on 64 x 64
  } cases[] = {
      {"all weights zero use the last matrix only", {0, 0, 0}, 58, 6},
      {"equal weights centre the quad", {0.25f, 0.25f, 0.25f}, 32, 32},
      {"half on the first matrix, half on the last", {0.5f, 0, 0}, 32, 6},
  };
  // With 0.5 on WORLD0 and 0.5 on WORLD3, the translation is 0.5 * (-4, 4) + 0.5 * (4, 4) = (0,
  // 4). The 0.2 view scale makes that 0.8 NDC, which lands at pixel (32, 6) with row 0 at the top.
  for (const auto& c : cases) {
    FixedFunctionKey key;
    key.setVertexLayoutFromFVF(D3DFVF_XYZB3 | D3DFVF_DIFFUSE);
    key.lighting = 0;
    // Three weights drive four world matrices. The fourth weight is 1 minus the sum of the three,
    // which is why all-zero weights put everything on WORLD3.
    key.vertexBlendWeights = 3;
    FfVertex vertex = coloured(0xff00ff00);
    std::copy(std::begin(c.weights), std::end(c.weights), vertex.blendWeight);
    renderAndProbe(c.name, key, 64, 64, 0xffff0000,
                   [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                     h.setMatrix("ff_View", view);
                     for (int i = 0; i < 4; ++i) {
                       const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                                offsets[i][0], offsets[i][1], 0, 1};
                       h.setMatrix(("ff_World[" + std::to_string(i) + "]").c_str(), world);
                     }
                     h.draw(p, ffQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, vertex));
                   },
                   // The quad spans 0.2 NDC (3.2 pixels) around its centre.
                   {{c.x, c.y, 0x00ff00, 0}, {c.x - 6, c.y, 0xff0000, 0}});
  }
}

TEST_F(FixedFunctionVertex, ClipPlanesAreInWorldSpace) {
  // The camera sits half a unit left of the world origin; plane x >= 0 in world space keeps
  // camera x >= 0.5 only. A second plane y <= 0.5 (world) also cuts the top.
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  key.lighting = 0;
  // Bit i of the mask enables plane i.
  key.clipPlaneMask = 0x5;  // planes 0 and 2
  renderAndProbe("clip planes", key, 64, 64, 0xffff0000,
                 [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                   h.setMatrix("ff_View", view);
                   h.setUniform("ff_ClipPlane[0]", {1, 0, 0, 0});
                   // If applied, this plane would keep only x <= -10 and remove the whole quad.
                   h.setUniform("ff_ClipPlane[1]", {-1, 0, 0, -10});  // not enabled
                   h.setUniform("ff_ClipPlane[2]", {0, -1, 0, 0.5f});
                   // The quad spans world x from -1.5 to 0.5, which is camera x from -1 to 1, so
                   // before clipping it covers the full target width.
                   h.draw(p, ffQuad(-1.5f, -1, 0.5f, 1, 0.5f, coloured(0xff00ff00)));
                 },
                 // x = 40 is camera x 0.25 (clipped), x = 56 is 0.75; y = 8 is 0.75 (clipped).
                 {{40, 40, 0xff0000, 0}, {56, 40, 0x00ff00, 0}, {56, 8, 0xff0000, 0}});
}

TEST_F(FixedFunctionVertex, PreTransformedPixelCentresAndViewport) {
  // Pixel centres are at integer coordinates: a quad from -0.5 to 9.5 covers pixels 0..9.
  // The viewport origin does not move pre-transformed positions, which are absolute.
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  renderAndProbe("pre-transformed", key, 32, 32, 0xffff0000,
                 [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                   // Pixels 0 and 9 lie inside the quad, and pixel 10 lies just outside along each
                   // axis, against the red clear; tolerance 0.
                   h.draw(p, screenQuad(-0.5f, -0.5f, 9.5f, 9.5f, 0.5f, 1,
                                             coloured(0xff00ff00)));
                 },
                 {{0, 0, 0x00ff00, 0}, {9, 9, 0x00ff00, 0}, {10, 5, 0xff0000, 0},
                  {5, 10, 0xff0000, 0}});
}

TEST_F(FixedFunctionVertex, PointSizeClampAndSprites) {
  // A 2 x 2 sprite texture: red, green on top, blue, white below.
  const std::vector<uint32_t> quadrants = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  FixedFunctionKey key;
  key.setVertexLayoutFromFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  key.lighting = 0;
  key.pointSpriteEnable = 1;
  key.stages[0].textureType = FixedFunctionTextureType::Texture2D;
  key.stages[0].colorOp = D3DTOP_SELECTARG1;
  FfVertex point = coloured(0xffffffff);
  // The point sits at the origin, which is the centre of the 64 x 64 target, pixel 32.
  point.position[0] = 0, point.position[1] = 0, point.position[2] = 0.5f;
  // Size 20 clamped to the maximum 16: the sprite covers pixels 24..39 around centre 32.
  renderAndProbe("sprite", key, 64, 64, 0xff000000,
                 [&](FfGlHarness& h, const FixedFunctionProgram& p) {
                   h.bindTexture2D(0, 2, 2, quadrants);
                   h.setUniform("ff_PointSize", {20, 1, 16, 64});
                   // Probes at 26 and 37 fall in the two halves of the 16-pixel sprite along each
                   // axis and pick out the four texture quadrants. Probes at 21 and 42 lie outside
                   // the sprite and keep the black clear.
                   h.draw(p, {point}, true);
                 },
                 {{26, 26, 0xff0000, 0}, {37, 26, 0x00ff00, 0}, {26, 37, 0x0000ff, 0},
                  {37, 37, 0xffffff, 0}, {21, 32, 0x000000, 0}, {42, 32, 0x000000, 0}});
}

}  // namespace
