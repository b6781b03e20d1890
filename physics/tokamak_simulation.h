// A script's rigid-body world (`TokamakSimulation`, the object behind `physicEngine`): the
// solver, the body and environment records that say how each body is drawn, the recorded
// motion when the world is baked, and the clock of `step`.
//
// [SECTION] index: body records, the simulation (creation, step, baking, replay).
//
// Use:
//   TokamakSimulation world(D3DXVECTOR3(0, -9.8f, 0), 0.0f);
//   int cube = world.addTexturedCube(position, size);      // -1 when the solver is full
//   world.step(sceneTime);                                  // every frame
//   world.bake(0, 10, 0.01f, "tower");                      // record; step now replays
//
// How bodies are drawn lives in body_drawing.h; the ".baked" text in baked_file.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "physics/baked_track.h"
#include "physics/solver/ne_simulator.h"
#include "platform/math/d3dx_math.h"
#include "render/effects/effect_handle.h"
#include "render/meshes/mesh_handle.h"
#include "render/textures/texture_handle.h"

class vectorN;

// ---------------------------------------------------------------------------------------
// [SECTION] body records
enum class BodyDrawable { Mesh, Cube, Sprite };

struct PhysicsBody {
  PhysicsBody();

  neRigidBody* solverBody = nullptr;  // null once removed
  BodyDrawable drawable = BodyDrawable::Cube;
  D3DXVECTOR3 drawSize{1, 1, 1};  // cube edges; a mesh's scale; a sprite's size in x
  MeshHandle mesh;
  TextureHandle spriteTexture;
  bool invisible = false;
  TextureHandle facetTextures[6];
  D3DXMATRIX facetTextureMatrices[6];
  bool facetHasTextureMatrix[6] = {};
  // (u, v) of the four corners of the side facets, then of the top and bottom facets.
  float cubeUVs[16];
  bool hasOwnCubeUVs = false;
  TextureHandle baseTexture;
  EffectHandle customEffect;
  D3DXMATRIX displayTransform;
};

struct PhysicsEnvBody {
  neAnimatedBody* solverBody = nullptr;  // null once removed
  MeshHandle mesh;
  D3DXVECTOR3 meshScale{1, 1, 1};
};

// A `registerBakedImpulse` call waiting for its time while recording.
struct QueuedImpulse {
  int32_t body;
  float time;
  D3DXVECTOR3 impulse;
};

// The cube corner coordinates a body has until it is given its own.
extern const float kDefaultCubeUVs[16];

// ---------------------------------------------------------------------------------------
// [SECTION] the simulation
class TokamakSimulation {
 public:
  // `damping` slows every body's linear and angular speed by that fraction per second.
  TokamakSimulation(const D3DXVECTOR3& gravity, float damping);

  // New bodies; each returns the body's index, or -1 when the solver refused it (its
  // message is on standard output).
  int addTexturedCube(const D3DXVECTOR3& position, const D3DXVECTOR3& size);
  // A body drawn with `mesh` scaled by `scale`; `boxSize` gives it a collision box of those
  // edges, a null `boxSize` none (the script adds its geometry).
  int addMeshBody(const MeshHandle& mesh, const D3DXVECTOR3& position,
                  const D3DXVECTOR3* boxSize, const D3DXVECTOR3& scale);
  int addSprite(const TextureHandle& texture, const D3DXVECTOR3& position,
                const D3DXVECTOR3& velocity, float size);
  void removeObject(int index);
  // A static box: position, edge lengths, orientation.
  void addEnvironmentBox(const D3DXVECTOR3& position, const D3DXVECTOR3& size,
                         const D3DXQUATERNION& rotation);
  // An environment body: a box of `size` edges, drawn with `mesh` scaled by `scale`.
  int addEnvObjectForMesh(const MeshHandle& mesh, const D3DXVECTOR3& position,
                          const D3DXVECTOR3& size, const D3DXVECTOR3& scale);
  // The mesh's triangles, scaled and then moved to `position`, as the static collision mesh.
  void setCollisionMesh(const MeshHandle& mesh, const D3DXVECTOR3& position,
                        const D3DXVECTOR3& scale);
  void removeEnvObject(int index);
  // Sixteen values per cube body in body order, from the start of `uvs`; a body the vector
  // has no full sixteen values for keeps its coordinates.
  void applyAllCubeUVs(const vectorN& uvs);

  // Advances to scene time t in whole 0.01 s steps and draws; see the .cpp for the order.
  void step(float t);

  // Baked physics.
  void registerBakedImpulse(int body, float time, const D3DXVECTOR3& impulse);
  void bake(float start, float end, float interval, const std::string& id);
  void loadBaked(const std::string& id);
  // Writes the recorded position (3 values) and rotation quaternion (4 values) of body
  // `index` at time t into `out` from `offset`.
  void getObjectCoords(float t, int index, vectorN& out, int offset);
  void renderBakedTrails(int index, float t, float span, float sampleInterval, float alpha);

  // The poses `step` draws at time t (visible bodies only, in body order): from the
  // recording when there is one, else from the solver.  Also what tests compare.  The list
  // is reused by the next call.
  struct PosedBody {
    int index;
    D3DXMATRIX pose;  // rotation and translation
  };
  const std::vector<PosedBody>& posesAt(float t);

  std::vector<bool> invisibleFlags() const;

  std::unique_ptr<neSimulator> solver;
  std::vector<PhysicsBody> bodies;
  std::vector<PhysicsEnvBody> environment;
  std::vector<BakedTrack> bakedTracks;
  float lastStepTime = -1.0f;
  bool debugDisplay = false;
  bool zSortSprites = false;
  D3DXVECTOR3 trailVelocity{0, 0, 0};
  D3DXVECTOR3 trailYRotAxis{0, 0, 0};
  float trailYRotAngle = 0.0f;
  EffectHandle renderEffect;
  std::vector<QueuedImpulse> bakedImpulses;

 private:
  int addBody(const D3DXVECTOR3& position);
  void recordStep(float tau);

  std::vector<PosedBody> posed;  // posesAt's list, kept to save its allocation every frame
  float damping;
};

// The recorded pose of a track as a matrix (rotation, then translation).
D3DXMATRIX poseMatrix(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation);
