/*
 * Draws the bodies of a simulation with Direct3D fixed-function state. drawPhysicsBodies walks the
 * posed list: it draws meshes and cubes at once, and collects sprites with their view depth to
 * draw after them. It then draws environment meshes at the pose the solver holds and, in debug
 * display, every collision geometry as white lines. Cube, mesh and sprite draws go through
 * effectFor, which picks the body's effect, else the simulation's, wrapped in pass zero.
 * drawPhysicsTrail stands apart and draws under whatever world transform is current.
 */
#include "physics/body_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/process_state.h"
#include "render/geometry/effect_pass.h"
#include "render/geometry/sprite_basis.h"
#include "render/geometry/vertex_buffer_builders.h"
#include "render/geometry/vertex_buffer_draw.h"
#include "render/geometry/vertex_layouts.h"
#include "render/meshes/mesh_methods.h"

namespace {

// The six facets of a unit cube centred on the body, in the order facet textures are
// numbered: front (−z), left (−x), back (+z), right (+x), bottom (−y), top (+y).
struct Facet {
  // Four corners in the UV-table order described below, each coordinate within ±0.5.
  float corners[4][3];
  // Outward normal, copied to all four vertices so each facet lights flat.
  float normal[3];
};
constexpr Facet kFacets[6] = {
    {{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}, {0, 0, -1}},
    {{{-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}}, {-1, 0, 0}},
    {{{0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}, {0, 0, 1}},
    {{{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, {1, 0, 0}},
    {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}}, {0, -1, 0}},
    {{{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, {0, 1, 0}},
};

// Corners are listed bottom left, bottom right, top left, top right as one faces the facet,
// the order of the body's UV table; the strip takes them as bottom left, top left, bottom
// right, top right, so its first triangle turns clockwise: the facet's front is outside.
constexpr int kStripCorner[4] = {0, 2, 1, 3};

// Fills four strip vertices per facet, facet f at out[4f..4f+3], so drawCube can draw facet f from
// vertices + 4f. Facets 0–3 read their UVs from cubeUVs[0..7], and the bottom and top read
// cubeUVs[8..15]; corner c reads its pair at uv[2c], uv[2c+1].
void cubeVertices(const PhysicsBody& body, LitTexturedVertex (&out)[24]) {
  for (int f = 0; f < 6; ++f) {
    const float* uv = body.cubeUVs + (f < 4 ? 0 : 8);
    const Facet& facet = kFacets[f];
    for (int k = 0; k < 4; ++k) {
      const int c = kStripCorner[k];
      // k is the strip slot and c the listed corner. For k = 1, c = 2, so the second strip vertex
      // is the facet's top-left corner, with UV pair uv[4], uv[5].
      out[f * 4 + k] = {facet.corners[c][0], facet.corners[c][1], facet.corners[c][2],
                        facet.normal[0],     facet.normal[1],     facet.normal[2],
                        kWhite,              uv[c * 2],           uv[c * 2 + 1]};
    }
  }
}

// Gives the body's own effect when set, else the simulation's, else null; both checks rely on the
// handles converting to bool.
EffectHandle* effectFor(TokamakSimulation& simulation, PhysicsBody& body) {
  if (body.customEffect) return &body.customEffect;
  if (simulation.renderEffect) return &simulation.renderEffect;
  return nullptr;
}

void drawCube(TokamakSimulation& simulation, PhysicsBody& body, const D3DXMATRIX& world) {
  D3DXMATRIX scale;
  // With D3DX row vectors the left factor acts first, so the unit cube is scaled before it is
  // posed: drawSize (2, 1, 1) spans x from −1 to 1 around the body's origin.
  D3DXMatrixScaling(&scale, body.drawSize.x, body.drawSize.y, body.drawSize.z);
  const D3DXMATRIX cubeWorld = scale * world;
  device->SetTransform(D3DTS_WORLD, &cubeWorld);
  LitTexturedVertex vertices[24];
  cubeVertices(body, vertices);
  device->SetFVF(LitTexturedVertex::kFormat);
  auto drawFacets = [&] {
    for (int f = 0; f < 6; ++f) {
      // A facet without its own texture falls back to the body's base texture.
      const TextureHandle& texture = body.facetTextures[f] ? body.facetTextures[f] : body.baseTexture;
      device->SetTexture(0, texture.get());
      // Texture coordinates are transformed only for facets that were given a matrix. Stage state
      // persists, so the flag is switched off after the draw; otherwise it would also transform
      // later facets and later draws.
      if (body.facetHasTextureMatrix[f]) {
        device->SetTransform(D3DTS_TEXTURE0, &body.facetTextureMatrices[f]);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
      }
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices + f * 4, sizeof(LitTexturedVertex));
      if (body.facetHasTextureMatrix[f])
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
  };
  EffectHandle* effect = effectFor(simulation, body);
  // All six facets are drawn inside one pass of the chosen effect.
  beginEffectPassZero(effect);
  drawFacets();
  endEffectPassZero(effect);
}

void drawMesh(TokamakSimulation& simulation, PhysicsBody& body, const D3DXMATRIX& world) {
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, body.drawSize.x, body.drawSize.y, body.drawSize.z);
  // The display transform acts first, in the mesh's own space; then drawSize scales the result,
  // and the pose and scene place it.
  const D3DXMATRIX meshWorld = body.displayTransform * scale * world;
  device->SetTransform(D3DTS_WORLD, &meshWorld);
  device->SetTexture(0, body.baseTexture.get());
  EffectHandle* effect = effectFor(simulation, body);
  beginEffectPassZero(effect);
  meshDraw(body.mesh);
  endEffectPassZero(effect);
}

void drawEnvMesh(PhysicsEnvBody& env, const D3DXMATRIX& pose, const D3DXMATRIX& sceneWorld) {
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, env.meshScale.x, env.meshScale.y, env.meshScale.z);
  // Environment meshes take meshScale, then the solver pose, then the scene world, and are drawn
  // untextured without any effect.
  const D3DXMATRIX world = scale * pose * sceneWorld;
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, nullptr);
  meshDraw(env.mesh);
}

void drawSprite(TokamakSimulation& simulation, PhysicsBody& body, const D3DXVECTOR3& position) {
  // The quad spans ±1: half the body's diameter covers its sphere.
  const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasis(), position, body.drawSize.x * 0.5f);
  device->SetTransform(D3DTS_WORLD, &world);
  // A body's base texture, when set, overrides its sprite texture.
  device->SetTexture(0, (body.baseTexture ? body.baseTexture : body.spriteTexture).get());
  VertexBufferHandle quad = sharedTexturedQuad();
  EffectHandle* effect = effectFor(simulation, body);
  beginEffectPassZero(effect);
  vertexBufferDraw(&quad);
  endEffectPassZero(effect);
}

// ---- debug display ------------------------------------------------------------------------

void drawLines(const std::vector<ColoredVertex>& lines, const D3DXMATRIX& world) {
  // Returns before touching device state when there is nothing to draw.
  if (lines.empty()) return;
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, nullptr);
  device->SetFVF(ColoredVertex::kFormat);
  // Vertices pair into lines, so the primitive count is half the vertex count; a trailing unpaired
  // vertex is dropped.
  device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(lines.size() / 2), lines.data(),
                          sizeof(ColoredVertex));
}

// Bits 0, 1 and 2 of k choose +half on x, y and z around the geometry's offset. Each edge is
// pushed only from its corner with the bit clear, so no edge is added twice and the box gives 24
// vertices. For k = 0, bit = 1, the edge runs from (−hx, −hy, −hz) to (hx, −hy, −hz).
void addBoxLines(const neGeometry& g, std::vector<ColoredVertex>& lines) {
  const float hx = g.boxSize.x * 0.5f, hy = g.boxSize.y * 0.5f, hz = g.boxSize.z * 0.5f;
  auto corner = [&](int k) {
    return ColoredVertex{g.offset.x + (k & 1 ? hx : -hx), g.offset.y + (k & 2 ? hy : -hy),
                         g.offset.z + (k & 4 ? hz : -hz), kWhite};
  };
  // The twelve edges join corners that differ in one bit.
  for (int k = 0; k < 8; ++k)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(k & bit)) {
        lines.push_back(corner(k));
        lines.push_back(corner(k | bit));
      }
}

// Draws three circles of 16 segments each, every circle lying in the plane of the two axes other
// than axis, so a sphere shows as 48 lines. Each segment pushes its start and end angles; s = 15
// with end = 1 gives a = 2π, which closes the circle where s = 0 began.
void addSphereLines(const neGeometry& g, std::vector<ColoredVertex>& lines) {
  constexpr int kSegments = 16;
  const float r = g.sphereDiameter * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (int s = 0; s < kSegments; ++s)
      for (int end = 0; end < 2; ++end) {
        const float a = 2.0f * D3DX_PI * static_cast<float>(s + end) / kSegments;
        float p[3] = {0, 0, 0};
        p[(axis + 1) % 3] = r * std::cos(a);
        p[(axis + 2) % 3] = r * std::sin(a);
        lines.push_back({g.offset.x + p[0], g.offset.y + p[1], g.offset.z + p[2], kWhite});
      }
}

// Any geometry kind other than Box is drawn as a sphere. The vertices are in the body's own space,
// so pose times scene world places them.
void drawShapes(const neBodyBase& body, const D3DXMATRIX& pose, const D3DXMATRIX& sceneWorld) {
  std::vector<ColoredVertex> lines;
  for (const neGeometry& g : body.Geometries()) {
    if (g.kind == neGeometry::Box)
      addBoxLines(g, lines);
    else
      addSphereLines(g, lines);
  }
  drawLines(lines, pose * sceneWorld);
}

// Reads the pose straight from the solver; environment bodies have no posed entry, so they are
// drawn where the solver holds them.
D3DXMATRIX solverPose(const neBodyBase& body) {
  const neV3 p = body.GetPos();
  const neQ q = body.GetRotationQ();
  return poseMatrix(D3DXVECTOR3(p.x, p.y, p.z), D3DXQUATERNION(q.x, q.y, q.z, q.w));
}

}  // namespace

void drawPhysicsBodies(TokamakSimulation& simulation,
                       const std::vector<TokamakSimulation::PosedBody>& posed) {
  if (!device) return;
  device->SetTexture(0, nullptr);
  D3DXMATRIX sceneWorld, view;
  // The current world is the scene's. It is combined with each pose and restored at the end,
  // because each body drawn below sets its own world.
  device->GetTransform(D3DTS_WORLD, &sceneWorld);
  device->GetTransform(D3DTS_VIEW, &view);

  struct SpriteAt {
    PhysicsBody* body;
    D3DXVECTOR3 position;
    float depth;
  };
  std::vector<SpriteAt> sprites;
  for (const TokamakSimulation::PosedBody& p : posed) {
    PhysicsBody& body = simulation.bodies[static_cast<size_t>(p.index)];
    const D3DXMATRIX world = p.pose * sceneWorld;
    // Bodies drawn neither as Mesh nor as Cube are handled as sprites.
    if (body.drawable == BodyDrawable::Mesh) {
      drawMesh(simulation, body, world);
    } else if (body.drawable == BodyDrawable::Cube) {
      drawCube(simulation, body, world);
    } else {
      // Row 4 of a D3DX matrix holds its translation, so this is the sprite's centre in world
      // space; its view-space z is its depth from the camera.
      const D3DXVECTOR3 position(world._41, world._42, world._43);
      D3DXVECTOR3 inView;
      D3DXVec3TransformCoord(&inView, &position, &view);
      sprites.push_back({&body, position, inView.z});
    }
  }
  // Larger depth first draws the farthest sprites first. stable_sort keeps sprites of equal depth
  // in posed order, and without the flag all sprites draw in posed order.
  if (simulation.zSortSprites)
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteAt& a, const SpriteAt& b) { return a.depth > b.depth; });
  for (const SpriteAt& s : sprites) drawSprite(simulation, *s.body, s.position);
  for (PhysicsEnvBody& env : simulation.environment)
    if (env.solverBody && env.mesh) drawEnvMesh(env, solverPose(*env.solverBody), sceneWorld);

  // Shapes are drawn only for bodies with a solver body, at their posed pose rather than the
  // solver's.
  if (simulation.debugDisplay) {
    for (const TokamakSimulation::PosedBody& p : posed)
      if (const neRigidBody* body = simulation.bodies[static_cast<size_t>(p.index)].solverBody)
        drawShapes(*body, p.pose, sceneWorld);
    for (const PhysicsEnvBody& env : simulation.environment)
      if (env.solverBody) drawShapes(*env.solverBody, solverPose(*env.solverBody), sceneWorld);
  }
  device->SetTransform(D3DTS_WORLD, &sceneWorld);
}

void drawPhysicsTrail(const std::vector<D3DXVECTOR3>& points, float alpha) {
  if (!device || points.size() < 2) return;
  std::vector<ColoredVertex> strip;
  const float last = static_cast<float>(points.size() - 1);
  for (size_t i = 0; i < points.size(); ++i) {
    // The alpha ramps linearly with the point's index. With five points and alpha 1, point 2 gets
    // 0.5, which becomes 127 in the colour byte, and point 4 gets 255.
    const float a = std::clamp(alpha * static_cast<float>(i) / last, 0.0f, 1.0f);
    // Alpha goes in the top byte over white RGB.
    const D3DCOLOR colour = (static_cast<D3DCOLOR>(a * 255.0f) << 24) | 0x00FFFFFF;
    strip.push_back({points[i].x, points[i].y, points[i].z, colour});
  }
  device->SetTexture(0, nullptr);
  device->SetFVF(ColoredVertex::kFormat);
  // A strip through n points draws n − 1 segments.
  device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(strip.size() - 1), strip.data(),
                          sizeof(ColoredVertex));
}
