/*
 * Binds the script's physics methods to the simulation. Each native reads the simulation or record
 * from its handle, does nothing when that is empty, and forwards to the simulation or to the
 * body's solver body. Body handles are resolved by bodyOf and narrowed either by bodyIn, which
 * also requires the body to belong to the simulation being called, or by liveBody when the handle
 * itself supplies the simulation; both treat a body without a solver body as absent. Natives that
 * make objects write their out handle only on success, and each new handle holds a copy of the
 * engine handle.
 */
#include "physics/physics_natives.h"

#include "core/timeline_values.h"
#include "physics/tokamak_simulation.h"

namespace {

// Componentwise copy into the solver's vector type, used before vectors are handed to a solver
// body.
neV3 toNe(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

// The body a handle names in this simulation, with its solver body; null otherwise.
PhysicsBody* bodyIn(TokamakSimulation& simulation, const PhysObjectHandle& handle) {
  const TokaObject* object = handle.get();
  // Compares simulation pointers, so a handle from another engine is rejected even when its index
  // is in range here.
  if (!object || object->simulation.get() != &simulation) return nullptr;
  PhysicsBody* body = bodyOf(handle);
  // A record whose solverBody is null counts as absent.
  return body && body->solverBody ? body : nullptr;
}

PhysicsBody* liveBody(PhysObjectHandle* self) {
  // A physObject handle carries its own simulation, so only the range check in bodyOf and the
  // solver body are required.
  PhysicsBody* body = bodyOf(*self);
  return body && body->solverBody ? body : nullptr;
}

PhysObjectHandle objectHandle(const PhysicEngineHandle& simulation, int index) {
  // The new record holds a copy of the engine handle alongside the index.
  return makePhysicsHandle<PhysObjectHandle>(new TokaObject{simulation, index});
}

void jointHandle(const PhysicEngineHandle& simulation, neJoint* joint, PhysJointHandle& out) {
  // On a null joint, out keeps whatever it held.
  if (joint) out = makePhysicsHandle<PhysJointHandle>(new TokaJoint{simulation, joint});
}

// The anchor is the body's current world position plus offset, added componentwise without the
// body's rotation: position (1, 2, 3) with offset (0, 0.5, 0) gives (1, 2.5, 3).
neV3 anchorOn(const neBodyBase& body, const vector3& offset) {
  const neV3 p = body.GetPos();
  return {p.x + offset.x, p.y + offset.y, p.z + offset.z};
}

}  // namespace

PhysicsBody* bodyOf(const PhysObjectHandle& handle) {
  const TokaObject* object = handle.get();
  if (!object || !object->simulation) return nullptr;
  std::vector<PhysicsBody>& bodies = object->simulation->bodies;
  // Both ends of the range are checked, so the −1 of a default TokaObject yields null. The pointer
  // points into the bodies vector, which std::vector may move when it grows, so it should not be
  // kept past a call that adds bodies.
  if (object->index < 0 || object->index >= static_cast<int32_t>(bodies.size())) return nullptr;
  return &bodies[static_cast<size_t>(object->index)];
}

PhysicsEnvBody* envBodyOf(const PhysEnvObjectHandle& handle) {
  const TokaEnvObject* object = handle.get();
  if (!object || !object->simulation) return nullptr;
  // Same checks against the environment list.
  std::vector<PhysicsEnvBody>& environment = object->simulation->environment;
  if (object->index < 0 || object->index >= static_cast<int32_t>(environment.size()))
    return nullptr;
  return &environment[static_cast<size_t>(object->index)];
}

PhysicEngineHandle createPhysicEngine(const vector3& gravity, float damping) {
  // The returned handle owns the new simulation.
  return makePhysicsHandle<PhysicEngineHandle>(new TokamakSimulation(gravity, damping));
}

// ---- physicEngine ------------------------------------------------------------------------

void engineStep(PhysicEngineHandle* self, float t) {
  if (TokamakSimulation* s = self->get()) s->step(t);
}

void engineSetRenderEffect(PhysicEngineHandle* self, EffectHandle& effect) {
  if (TokamakSimulation* s = self->get()) s->renderEffect = effect;
}

void engineSetFlagZSortSprites(PhysicEngineHandle* self, int flag) {
  if (TokamakSimulation* s = self->get()) s->zSortSprites = flag != 0;
}

void engineSetDebugDisplay(PhysicEngineHandle* self, int flag) {
  if (TokamakSimulation* s = self->get()) s->debugDisplay = flag != 0;
}

void engineBake(PhysicEngineHandle* self, float start, float end, float interval) {
  // currentSceneName is read at the call, so bake and loadBakedPhysics called from the same scene
  // pass the same name.
  if (TokamakSimulation* s = self->get()) s->bake(start, end, interval, currentSceneName);
}

void engineBakeWithSceneId(PhysicEngineHandle* self, float start, float end, float interval,
                           const std::string& id) {
  if (TokamakSimulation* s = self->get()) s->bake(start, end, interval, id);
}

void engineRegisterBakedImpulse(PhysicEngineHandle* self, const PhysObjectHandle& body,
                                float time, const vector3& impulse) {
  TokamakSimulation* s = self->get();
  // body->index is read only after bodyIn has accepted the handle.
  if (s && bodyIn(*s, body)) s->registerBakedImpulse(body->index, time, impulse);
}

void engineLoadBakedPhysics(PhysicEngineHandle* self) {
  if (TokamakSimulation* s = self->get()) s->loadBaked(currentSceneName);
}

void engineLoadBakedPhysicsBySceneId(PhysicEngineHandle* self, const std::string& id) {
  if (TokamakSimulation* s = self->get()) s->loadBaked(id);
}

void engineSetMaterial(PhysicEngineHandle* self, float friction, float restitution) {
  if (TokamakSimulation* s = self->get()) s->solver->SetMaterial(friction, restitution, 0.0f);
}

void engineAddObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                            const vector3& position, const vector3& boxSize, const vector3& scale,
                            PhysObjectHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  // The box size is passed by address; the custom variant below passes null in its place.
  const int index = s->addMeshBody(mesh, position, &boxSize, scale);
  // A negative index means the simulation refused the body, and out then keeps its previous value.
  if (index >= 0) out = objectHandle(*self, index);
}

void engineAddCustomObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                                  const vector3& position, const vector3& scale,
                                  PhysObjectHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  const int index = s->addMeshBody(mesh, position, nullptr, scale);
  if (index >= 0) out = objectHandle(*self, index);
}

void engineSetCollisionMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                            const vector3& position, const vector3& scale) {
  if (TokamakSimulation* s = self->get()) s->setCollisionMesh(mesh, position, scale);
}

void engineAddEnvObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                               const vector3& position, const vector3& boxSize,
                               const vector3& scale, PhysEnvObjectHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  const int index = s->addEnvObjectForMesh(mesh, position, boxSize, scale);
  if (index >= 0)
    out = makePhysicsHandle<PhysEnvObjectHandle>(new TokaEnvObject{*self, index});
}

void engineAddObjectForSprite(PhysicEngineHandle* self, const TextureHandle& texture,
                              const vector3& position, const vector3& velocity, float size,
                              PhysObjectHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  const int index = s->addSprite(texture, position, velocity, size);
  if (index >= 0) out = objectHandle(*self, index);
}

void engineAddObjectForTexturedCube(PhysicEngineHandle* self, const vector3& position,
                                    const vector3& size, PhysObjectHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  const int index = s->addTexturedCube(position, size);
  if (index >= 0) out = objectHandle(*self, index);
}

void engineRemoveObject(PhysicEngineHandle* self, const PhysObjectHandle& body) {
  TokamakSimulation* s = self->get();
  // Removal goes by index through bodyIn, so a handle of another simulation, or one whose body has
  // no solver body, is ignored.
  if (s && bodyIn(*s, body)) s->removeObject(body->index);
}

void engineAddEnvironmentBox(PhysicEngineHandle* self, const vector3& position,
                             const vector3& size, const quaternion& rotation) {
  if (TokamakSimulation* s = self->get()) s->addEnvironmentBox(position, size, rotation);
}

void engineRemoveEnvObject(PhysicEngineHandle* self, const PhysEnvObjectHandle& body) {
  TokamakSimulation* s = self->get();
  // Only the simulation is compared here; the index goes to removeEnvObject as stored.
  if (s && body && body->simulation.get() == s) s->removeEnvObject(body->index);
}

void engineGetObjectCoords(PhysicEngineHandle* self, float t, int index, vectorN& out,
                           int offset) {
  if (TokamakSimulation* s = self->get()) s->getObjectCoords(t, index, out, offset);
}

void engineGetObjectByIndex(PhysicEngineHandle* self, int index, PhysObjectHandle& out) {
  TokamakSimulation* s = self->get();
  // Bounds are checked here because the handle is built from a raw index. Each call makes a
  // separate handle naming the same body.
  if (s && index >= 0 && index < static_cast<int>(s->bodies.size()))
    out = objectHandle(*self, index);
}

namespace {

// The joint between two bodies of this simulation at anchors offset from their centres, or
// null when either handle names no body here or the solver refuses it.
neJoint* jointBetween(TokamakSimulation& s, const PhysObjectHandle& a, const vector3& anchorA,
                      const PhysObjectHandle& b, const vector3& anchorB) {
  PhysicsBody* first = bodyIn(s, a);
  PhysicsBody* second = bodyIn(s, b);
  if (!first || !second) return nullptr;
  // Both anchors are world points derived from each body's current position.
  return s.solver->CreateJoint(first->solverBody, anchorOn(*first->solverBody, anchorA),
                               second->solverBody, anchorOn(*second->solverBody, anchorB));
}

}  // namespace

void engineCreateJoint(PhysicEngineHandle* self, const PhysObjectHandle& a, const vector3& anchorA,
                       const PhysObjectHandle& b, const vector3& anchorB, PhysJointHandle& out) {
  if (TokamakSimulation* s = self->get())
    jointHandle(*self, jointBetween(*s, a, anchorA, b, anchorB), out);
}

void engineCreateJointWithLimit(PhysicEngineHandle* self, const PhysObjectHandle& a,
                                const vector3& anchorA, const PhysObjectHandle& b,
                                const vector3& anchorB, float limit, PhysJointHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  // Both bodies pass the same checks as in engineCreateJoint before the limit is set.
  neJoint* joint = jointBetween(*s, a, anchorA, b, anchorB);
  s->solver->SetJointLimit(joint, limit);
  jointHandle(*self, joint, out);
}

void engineCreateJointWorld(PhysicEngineHandle* self, const PhysObjectHandle& a,
                            PhysJointHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  PhysicsBody* body = bodyIn(*s, a);
  // A body of another simulation, or one without a solver body, gets no joint, and out is left
  // unchanged.
  if (!body) return;
  // The world end hangs 1.0 above the body: a pendulum of length 1 until setLength.
  const neV3 centre = body->solverBody->GetPos();
  jointHandle(*self,
              s->solver->CreateJoint(body->solverBody, centre,
                                     neV3{centre.x, centre.y + 1.0f, centre.z}),
              out);
}

void engineCreateJointEnvObject(PhysicEngineHandle* self, const PhysObjectHandle& a,
                                const vector3& anchorA, const PhysEnvObjectHandle& b,
                                const vector3& anchorB, PhysJointHandle& out) {
  TokamakSimulation* s = self->get();
  if (!s) return;
  PhysicsBody* body = bodyIn(*s, a);
  // The environment handle must name this simulation before its index is resolved, as bodyIn
  // requires for bodies.
  PhysicsEnvBody* env = b && b->simulation.get() == s ? envBodyOf(b) : nullptr;
  // An environment record without a solver body cannot be joined.
  if (!body || !env || !env->solverBody) return;
  jointHandle(*self,
              s->solver->CreateJoint(body->solverBody, anchorOn(*body->solverBody, anchorA),
                                     env->solverBody, anchorOn(*env->solverBody, anchorB)),
              out);
}

void engineApplyAllCubeUVs(PhysicEngineHandle* self, const vectorN& uvs) {
  if (TokamakSimulation* s = self->get()) s->applyAllCubeUVs(uvs);
}

void engineRenderBakedTrails(PhysicEngineHandle* self, int index, float t, float span,
                             float sampleInterval, float alpha) {
  if (TokamakSimulation* s = self->get()) s->renderBakedTrails(index, t, span, sampleInterval, alpha);
}

void engineSetTrailVelocity(PhysicEngineHandle* self, const vector3& velocity) {
  if (TokamakSimulation* s = self->get()) s->trailVelocity = velocity;
}

void engineSetTrailYRot(PhysicEngineHandle* self, const vector3& centre, float angle) {
  if (TokamakSimulation* s = self->get()) {
    // Centre and angle are stored together, replacing any earlier pair.
    s->trailYRotAxis = centre;
    s->trailYRotAngle = angle;
  }
}

// ---- physObject ----------------------------------------------------------------------------

void objectAddBoxGeometry(PhysObjectHandle* self, const vector3& offset, const vector3& size) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->AddBoxGeometry(toNe(offset), toNe(size));
}

void objectAddSphereGeometry(PhysObjectHandle* self, const vector3& offset, float diameter) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->AddSphereGeometry(toNe(offset), diameter);
}

void objectSetMass(PhysObjectHandle* self, float mass) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetMass(mass);
}

void objectSetInertiaTensorBoxAndMass(PhysObjectHandle* self, const vector3& size, float mass) {
  if (PhysicsBody* b = liveBody(self)) {
    // The tensor is computed from the box size and this same mass, so the mass set next agrees
    // with it.
    b->solverBody->SetInertiaTensor(neBoxInertiaTensor(toNe(size), mass));
    b->solverBody->SetMass(mass);
  }
}

void objectSetVelocity(PhysObjectHandle* self, const vector3& velocity) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetVelocity(toNe(velocity));
}

void objectSetAngularMomentum(PhysObjectHandle* self, const vector3& momentum) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetAngularMomentum(toNe(momentum));
}

void objectSetRotation(PhysObjectHandle* self, const quaternion& q) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetRotation(neQ{q.x, q.y, q.z, q.w});
}

void objectSetMeshDisplayTransform(PhysObjectHandle* self, const matrix4& transform) {
  if (PhysicsBody* b = liveBody(self)) b->displayTransform = transform;
}

void objectSetForce(PhysObjectHandle* self, const vector3& force) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetForce(toNe(force));
}

void objectSetTorque(PhysObjectHandle* self, const vector3& torque) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetTorque(toNe(torque));
}

void objectApplyImpulse(PhysObjectHandle* self, const vector3& impulse) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->ApplyImpulse(toNe(impulse));
}

void objectApplyImpulseToPoint(PhysObjectHandle* self, const vector3& impulse,
                               const vector3& point) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->ApplyImpulse(toNe(impulse), toNe(point));
}

void objectApplyTwist(PhysObjectHandle* self, const vector3& angularImpulse) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->ApplyTwist(toNe(angularImpulse));
}

void objectSetGravityEnable(PhysObjectHandle* self, int enabled) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->GravityEnable(enabled != 0);
}

void objectSetBaseTexture(PhysObjectHandle* self, const TextureHandle& texture) {
  if (PhysicsBody* b = liveBody(self)) b->baseTexture = texture;
}

void objectSetCustomEffect(PhysObjectHandle* self, const EffectHandle& effect) {
  if (PhysicsBody* b = liveBody(self)) b->customEffect = effect;
}

void objectChangeCubeFacetTexture(PhysObjectHandle* self, int facet, const TextureHandle& texture) {
  PhysicsBody* b = liveBody(self);
  // Facets are numbered front, left, back, right, bottom, top, and other numbers are ignored. An
  // empty texture makes drawCube fall back to the base texture.
  if (b && facet >= 0 && facet < 6) b->facetTextures[facet] = texture;
}

void objectChangeCubeFacetTextureMatrix(PhysObjectHandle* self, int facet, const matrix4& matrix) {
  PhysicsBody* b = liveBody(self);
  if (!b || facet < 0 || facet >= 6) return;
  b->facetTextureMatrices[facet] = matrix;
  // The flag makes drawCube enable the texture transform for this facet; nothing here clears it.
  b->facetHasTextureMatrix[facet] = true;
}

void objectChangeCubeUVs(PhysObjectHandle* self, const vectorN& uvs, int start) {
  PhysicsBody* b = liveBody(self);
  // Needs 16 values from start: with 20 values, start may be 0 to 4.
  if (!b || start < 0 || start > uvs.size() - 16) return;
  // The first eight values are the four corner UV pairs shared by the side facets, and the last
  // eight those of the bottom and top.
  for (int i = 0; i < 16; ++i) b->cubeUVs[i] = uvs.get(start + i);
  b->hasOwnCubeUVs = true;
}

void objectSetInvisible(PhysObjectHandle* self, int invisible) {
  if (PhysicsBody* b = liveBody(self)) b->invisible = invisible != 0;
}

void objectSetPosition(PhysObjectHandle* self, const vector3& position) {
  if (PhysicsBody* b = liveBody(self)) b->solverBody->SetPos(toNe(position));
}

vector3 objectGetPosition(PhysObjectHandle* self) {
  const PhysicsBody* b = liveBody(self);
  // An invalid handle reads as the origin, which cannot be told apart from a body that is there.
  if (!b) return vector3(0.0f, 0.0f, 0.0f);
  const neV3 p = b->solverBody->GetPos();
  return vector3(p.x, p.y, p.z);
}

// ---- physEnvObject, physJoint -------------------------------------------------------------

void envObjectSetPosition(PhysEnvObjectHandle* self, const vector3& position) {
  PhysicsEnvBody* env = envBodyOf(*self);
  // envBodyOf alone bounds the index; the simulation changed is the handle's own.
  if (env && env->solverBody) env->solverBody->SetPos(toNe(position));
}

void jointSetLength(PhysJointHandle* self, float length) {
  // Does nothing for an empty handle or a null joint.
  if (TokaJoint* joint = self->get(); joint && joint->joint) joint->joint->SetLength(length);
}
