/*
 * Keeps each script body as a record beside its solver object and turns the records into drawn
 * poses. The creation functions ask the solver first and add a record only when it grants the
 * body, so a record's index in `bodies` or `environment` is its handle. Removal frees the solver
 * object but keeps the record, so later handles keep their meaning. `step` either replays baked
 * tracks or advances the solver in whole 0.01 s steps, and both paths draw through `posesAt`.
 */
#include "physics/tokamak_simulation.h"

#include <cmath>

#include "physics/body_drawing.h"
#include "platform/mesh/mesh_access.h"
#include "scriptlib/math_types.h"

const float kDefaultCubeUVs[16] = {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1};

namespace {

neV3 toNe(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// D3DX matrices use row vectors, so the translation goes in the fourth row (_41, _42, _43), below
// the rotation block built from the quaternion.
D3DXMATRIX poseMatrix(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation) {
  D3DXMATRIX pose;
  D3DXMatrixRotationQuaternion(&pose, &rotation);
  pose._41 = position.x;
  pose._42 = position.y;
  pose._43 = position.z;
  return pose;
}

PhysicsBody::PhysicsBody() {
  for (D3DXMATRIX& m : facetTextureMatrices) D3DXMatrixIdentity(&m);
  D3DXMatrixIdentity(&displayTransform);
  for (int i = 0; i < 16; ++i) cubeUVs[i] = kDefaultCubeUVs[i];
}

TokamakSimulation::TokamakSimulation(const D3DXVECTOR3& gravity, float bodyDamping)
    : solver(std::make_unique<neSimulator>(neSimulatorSizeInfo{}, toNe(gravity))),
      damping(bodyDamping) {
  solver->SetDamping(damping);
}

// A refused body leaves `bodies` unchanged and gives -1; otherwise the record's index is its slot
// in `bodies`, and the body keeps the solver's defaults of mass 1, unit inertia and no geometry.
int TokamakSimulation::addBody(const D3DXVECTOR3& position) {
  neRigidBody* solverBody = solver->CreateRigidBody();
  if (!solverBody) return -1;
  solverBody->SetPos(toNe(position));
  PhysicsBody body;
  body.solverBody = solverBody;
  bodies.push_back(std::move(body));
  return static_cast<int>(bodies.size()) - 1;
}

int TokamakSimulation::addTexturedCube(const D3DXVECTOR3& position, const D3DXVECTOR3& size) {
  const int index = addBody(position);
  if (index < 0) return -1;
  PhysicsBody& body = bodies[static_cast<size_t>(index)];
  body.drawable = BodyDrawable::Cube;
  body.drawSize = size;
  body.solverBody->AddBoxGeometry(neV3{}, toNe(size));
  body.solverBody->SetInertiaTensor(neBoxInertiaTensor(toNe(size), 1.0f));
  return index;
}

int TokamakSimulation::addMeshBody(const MeshHandle& mesh, const D3DXVECTOR3& position,
                                   const D3DXVECTOR3* boxSize, const D3DXVECTOR3& scale) {
  const int index = addBody(position);
  if (index < 0) return -1;
  PhysicsBody& body = bodies[static_cast<size_t>(index)];
  body.drawable = BodyDrawable::Mesh;
  body.mesh = mesh;
  body.drawSize = scale;
  // With no box the body has no geometry and keeps the unit inertia tensor until the script gives
  // it one.
  if (boxSize) {
    body.solverBody->AddBoxGeometry(neV3{}, toNe(*boxSize));
    body.solverBody->SetInertiaTensor(neBoxInertiaTensor(toNe(*boxSize), 1.0f));
  }
  return index;
}

int TokamakSimulation::addSprite(const TextureHandle& texture, const D3DXVECTOR3& position,
                                 const D3DXVECTOR3& velocity, float size) {
  const int index = addBody(position);
  if (index < 0) return -1;
  PhysicsBody& body = bodies[static_cast<size_t>(index)];
  body.drawable = BodyDrawable::Sprite;
  body.spriteTexture = texture;
  body.drawSize = D3DXVECTOR3(size, size, size);
  body.solverBody->AddSphereGeometry(neV3{}, size);
  // A solid sphere: I = m d² / 10.
  const float inertia = size * size / 10.0f;
  // For mass 1 and a diameter of 2, each diagonal entry is 2 · 2 / 10 = 0.4.
  body.solverBody->SetInertiaTensor(neV3{inertia, inertia, inertia});
  body.solverBody->SetVelocity(toNe(velocity));
  return index;
}

// Out-of-range and already-removed indices are ignored; the record stays with a null solverBody,
// so later indices keep their meaning and posesAt skips it.
void TokamakSimulation::removeObject(int index) {
  if (index < 0 || index >= static_cast<int>(bodies.size())) return;
  PhysicsBody& body = bodies[static_cast<size_t>(index)];
  if (!body.solverBody) return;
  solver->FreeRigidBody(body.solverBody);
  body.solverBody = nullptr;
}

void TokamakSimulation::addEnvironmentBox(const D3DXVECTOR3& position, const D3DXVECTOR3& size,
                                          const D3DXQUATERNION& rotation) {
  // The box is not recorded in `environment`, so it can never be removed; a refused body is
  // dropped silently.
  neAnimatedBody* box = solver->CreateAnimatedBody();
  if (!box) return;
  box->AddBoxGeometry(neV3{}, toNe(size));
  box->SetRotation(neQ{rotation.x, rotation.y, rotation.z, rotation.w});
  box->SetPos(toNe(position));
}

int TokamakSimulation::addEnvObjectForMesh(const MeshHandle& mesh, const D3DXVECTOR3& position,
                                           const D3DXVECTOR3& size, const D3DXVECTOR3& scale) {
  // Unlike addEnvironmentBox, this body gets no rotation but is recorded, so its index can be
  // passed to removeEnvObject.
  neAnimatedBody* solverBody = solver->CreateAnimatedBody();
  if (!solverBody) return -1;
  solverBody->AddBoxGeometry(neV3{}, toNe(size));
  solverBody->SetPos(toNe(position));
  environment.push_back(PhysicsEnvBody{solverBody, mesh, scale});
  return static_cast<int>(environment.size()) - 1;
}

void TokamakSimulation::setCollisionMesh(const MeshHandle& mesh, const D3DXVECTOR3& position,
                                         const D3DXVECTOR3& scale) {
  // Each early return leaves the solver's earlier terrain mesh in place.
  if (!mesh) return;
  const int positionAt =
      meshgeometry::elementOffset(*mesh.get(), D3DDECLUSAGE_POSITION, 0, D3DDECLTYPE_FLOAT3);
  if (positionAt < 0) return;
  neTriangleMesh triangles;
  {
    meshgeometry::LockedVertices vertices(*mesh.get());
    if (!vertices.ok()) return;
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
      const D3DXVECTOR3 p = vertices.vector3(v, positionAt);
      // Each vertex is scaled per axis and then moved: with scale (2, 1, 1) and position (0, 5,
      // 0), vertex (1, 1, 0) becomes (2, 6, 0).
      triangles.vertices.push_back(
          {p.x * scale.x + position.x, p.y * scale.y + position.y, p.z * scale.z + position.z});
    }
  }
  for (DWORD index : meshgeometry::triangles(*mesh.get()))
    triangles.indices.push_back(static_cast<int32_t>(index));
  solver->SetTerrainMesh(triangles);
}

void TokamakSimulation::removeEnvObject(int index) {
  if (index < 0 || index >= static_cast<int>(environment.size())) return;
  PhysicsEnvBody& body = environment[static_cast<size_t>(index)];
  if (!body.solverBody) return;
  solver->FreeAnimatedBody(body.solverBody);
  body.solverBody = nullptr;
}

// Removed cube records also take their sixteen values; with 40 values the first two cubes take
// 0..15 and 16..31, and the third would need 48, so the walk stops and it and every later cube
// keep their own.
void TokamakSimulation::applyAllCubeUVs(const vectorN& uvs) {
  int from = 0;
  for (PhysicsBody& body : bodies) {
    if (body.drawable != BodyDrawable::Cube) continue;
    if (from + 16 > uvs.size()) return;
    for (int i = 0; i < 16; ++i) body.cubeUVs[i] = uvs.get(from + i);
    body.hasOwnCubeUVs = true;
    from += 16;
  }
}

// -1 resets the clock: the next call only sets lastStepTime and draws nothing, and the calls after
// it advance by the time elapsed since then.
void TokamakSimulation::step(float t) {
  if (t == -1.0f) {
    lastStepTime = -1.0f;
    return;
  }
  // While tracks are baked the solver is not advanced; if the track count no longer matches the
  // bodies, a message is printed and nothing is drawn.
  if (!bakedTracks.empty()) {
    if (bakedTracks.size() != bodies.size()) {
      std::fputs("stepBaked failsafe\n", stdout);
      return;
    }
    drawPhysicsBodies(*this, posesAt(t));
    return;
  }
  if (lastStepTime == -1.0f) {
    lastStepTime = t;
    return;
  }
  // Only whole hundredths are stepped and the rest is carried: d = 0.037 gives q = 0.03, three
  // 0.01 steps, and lastStepTime moves by 0.03, leaving 0.007 for the next frame.
  const float d = t - lastStepTime;
  if (static_cast<double>(d) > 0.01) {
    const float q = static_cast<float>(std::floor(d * 100) / 100);
    // The whole hundredths in q.  Truncating q / 0.01 would lose one whenever the float q lies
    // just below its hundredth, as 0.01f does: every world would stand still above 50 frames
    // a second.
    const int n = static_cast<int>(std::lround(static_cast<double>(q) / 0.01));
    for (int i = 0; i < n; ++i) solver->Advance(0.01f);
    lastStepTime += q;
  }
  drawPhysicsBodies(*this, posesAt(t));
}

// The list is rebuilt on each call, and `index` is the body's slot in `bodies`, so invisible,
// removed or trackless bodies leave gaps in the indices.
const std::vector<TokamakSimulation::PosedBody>& TokamakSimulation::posesAt(float t) {
  posed.clear();
  const bool replaying = bakedTracks.size() == bodies.size() && !bakedTracks.empty();
  for (size_t i = 0; i < bodies.size(); ++i) {
    const PhysicsBody& body = bodies[i];
    if (body.invisible) continue;
    BakedPose pose;
    if (replaying) {
      if (!bakedTracks[i].poseAt(t, pose)) continue;
    } else {
      if (!body.solverBody) continue;
      const neV3 p = body.solverBody->GetPos();
      const neQ q = body.solverBody->GetRotationQ();
      pose.position = D3DXVECTOR3(p.x, p.y, p.z);
      pose.rotation = D3DXQUATERNION(q.x, q.y, q.z, q.w);
    }
    posed.push_back({static_cast<int>(i), poseMatrix(pose.position, pose.rotation)});
  }
  return posed;
}

std::vector<bool> TokamakSimulation::invisibleFlags() const {
  std::vector<bool> flags;
  for (const PhysicsBody& body : bodies) flags.push_back(body.invisible);
  return flags;
}
