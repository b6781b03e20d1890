// The natives behind the physics script interface: `createPhysicEngine`, the methods of
// `physicEngine`, `physObject`, `physEnvObject` and `physJoint`.  Every native does nothing
// on an empty handle, on a body handle of another simulation, and on an index the simulation
// does not have.  `bake` and `loadBakedPhysics` use the name of the scene whose entry point is
// running.  The handle is the first argument, as the script engine passes it.
#pragma once

#include <string>

#include "physics/physics_handle.h"
#include "render/effects/effect_handle.h"
#include "render/meshes/mesh_handle.h"
#include "render/textures/texture_handle.h"
#include "scriptlib/math_types.h"

// The returned handle owns a new simulation built from gravity and damping.
PhysicEngineHandle createPhysicEngine(const vector3& gravity, float damping);

// ---- physicEngine ------------------------------------------------------------------------
void engineStep(PhysicEngineHandle* self, float t);
// Used by every body that has no custom effect of its own.
void engineSetRenderEffect(PhysicEngineHandle* self, EffectHandle& effect);
// Nonzero draws sprites farthest first by view-space depth; zero keeps them in posed order.
void engineSetFlagZSortSprites(PhysicEngineHandle* self, int flag);
// Nonzero adds the collision geometry of bodies and environment bodies, drawn as white lines.
void engineSetDebugDisplay(PhysicEngineHandle* self, int flag);
void engineBake(PhysicEngineHandle* self, float start, float end, float interval);
void engineBakeWithSceneId(PhysicEngineHandle* self, float start, float end, float interval,
                           const std::string& id);
// Ignored unless body belongs to this simulation and has a solver body.
void engineRegisterBakedImpulse(PhysicEngineHandle* self, const PhysObjectHandle& body,
                                float time, const vector3& impulse);
void engineLoadBakedPhysics(PhysicEngineHandle* self);
void engineLoadBakedPhysicsBySceneId(PhysicEngineHandle* self, const std::string& id);
void engineSetMaterial(PhysicEngineHandle* self, float friction, float restitution);
// This and the other add natives write out only when the simulation accepts the object and leave
// it unchanged otherwise; the custom variant passes no box size.
void engineAddObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                            const vector3& position, const vector3& boxSize, const vector3& scale,
                            PhysObjectHandle& out);
void engineAddCustomObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                                  const vector3& position, const vector3& scale,
                                  PhysObjectHandle& out);
void engineSetCollisionMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                            const vector3& position, const vector3& scale);
void engineAddEnvObjectForMesh(PhysicEngineHandle* self, const MeshHandle& mesh,
                               const vector3& position, const vector3& boxSize,
                               const vector3& scale, PhysEnvObjectHandle& out);
void engineAddObjectForSprite(PhysicEngineHandle* self, const TextureHandle& texture,
                              const vector3& position, const vector3& velocity, float size,
                              PhysObjectHandle& out);
void engineAddObjectForTexturedCube(PhysicEngineHandle* self, const vector3& position,
                                    const vector3& size, PhysObjectHandle& out);
// Removes the body by its index; a handle of another simulation is ignored.
void engineRemoveObject(PhysicEngineHandle* self, const PhysObjectHandle& body);
void engineAddEnvironmentBox(PhysicEngineHandle* self, const vector3& position,
                             const vector3& size, const quaternion& rotation);
void engineRemoveEnvObject(PhysicEngineHandle* self, const PhysEnvObjectHandle& body);
void engineGetObjectCoords(PhysicEngineHandle* self, float t, int index, vectorN& out,
                           int offset);
// Makes a fresh handle for the body at index, and does nothing when index lies outside the body
// list.
void engineGetObjectByIndex(PhysicEngineHandle* self, int index, PhysObjectHandle& out);
// Anchors are offsets from each body's current position, not rotated with the body; out stays
// unchanged when no joint is made.
void engineCreateJoint(PhysicEngineHandle* self, const PhysObjectHandle& a, const vector3& anchorA,
                       const PhysObjectHandle& b, const vector3& anchorB, PhysJointHandle& out);
// Makes the joint as createJoint does, then sets limit on it.
void engineCreateJointWithLimit(PhysicEngineHandle* self, const PhysObjectHandle& a,
                                const vector3& anchorA, const PhysObjectHandle& b,
                                const vector3& anchorB, float limit, PhysJointHandle& out);
// The world end is fixed 1.0 above the body's centre.
void engineCreateJointWorld(PhysicEngineHandle* self, const PhysObjectHandle& a,
                            PhysJointHandle& out);
// Joins a body to an environment body of the same simulation, which must have a solver body.
void engineCreateJointEnvObject(PhysicEngineHandle* self, const PhysObjectHandle& a,
                                const vector3& anchorA, const PhysEnvObjectHandle& b,
                                const vector3& anchorB, PhysJointHandle& out);
void engineApplyAllCubeUVs(PhysicEngineHandle* self, const vectorN& uvs);
void engineRenderBakedTrails(PhysicEngineHandle* self, int index, float t, float span,
                             float sampleInterval, float alpha);
void engineSetTrailVelocity(PhysicEngineHandle* self, const vector3& velocity);
// Stores centre and angle together, replacing any earlier pair.
void engineSetTrailYRot(PhysicEngineHandle* self, const vector3& centre, float angle);

// ---- physObject ----------------------------------------------------------------------------
void objectAddBoxGeometry(PhysObjectHandle* self, const vector3& offset, const vector3& size);
void objectAddSphereGeometry(PhysObjectHandle* self, const vector3& offset, float diameter);
void objectSetMass(PhysObjectHandle* self, float mass);
// Sets the box inertia tensor for size and mass, then sets the mass.
void objectSetInertiaTensorBoxAndMass(PhysObjectHandle* self, const vector3& size, float mass);
void objectSetVelocity(PhysObjectHandle* self, const vector3& velocity);
void objectSetAngularMomentum(PhysObjectHandle* self, const vector3& momentum);
void objectSetRotation(PhysObjectHandle* self, const quaternion& rotation);
void objectSetMeshDisplayTransform(PhysObjectHandle* self, const matrix4& transform);
void objectSetForce(PhysObjectHandle* self, const vector3& force);
void objectSetTorque(PhysObjectHandle* self, const vector3& torque);
void objectApplyImpulse(PhysObjectHandle* self, const vector3& impulse);
void objectApplyImpulseToPoint(PhysObjectHandle* self, const vector3& impulse,
                               const vector3& point);
void objectApplyTwist(PhysObjectHandle* self, const vector3& angularImpulse);
void objectSetGravityEnable(PhysObjectHandle* self, int enabled);
void objectSetBaseTexture(PhysObjectHandle* self, const TextureHandle& texture);
void objectSetCustomEffect(PhysObjectHandle* self, const EffectHandle& effect);
// facet 0 to 5 is front, left, back, right, bottom, top; an empty texture falls back to the base
// texture when drawn.
void objectChangeCubeFacetTexture(PhysObjectHandle* self, int facet, const TextureHandle& texture);
// From then on the matrix transforms this facet's texture coordinates when drawn.
void objectChangeCubeFacetTextureMatrix(PhysObjectHandle* self, int facet, const matrix4& matrix);
// Copies 16 values from start, only when all of them lie inside uvs.
void objectChangeCubeUVs(PhysObjectHandle* self, const vectorN& uvs, int start);
void objectSetInvisible(PhysObjectHandle* self, int invisible);
void objectSetPosition(PhysObjectHandle* self, const vector3& position);
// Returns (0, 0, 0) for a handle that names no live body.
vector3 objectGetPosition(PhysObjectHandle* self);

// ---- physEnvObject, physJoint -------------------------------------------------------------
void envObjectSetPosition(PhysEnvObjectHandle* self, const vector3& position);
// No effect on a handle that holds no joint.
void jointSetLength(PhysJointHandle* self, float length);
