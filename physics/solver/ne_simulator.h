// The rigid-body solver under the physics scenes: a world of rigid bodies, animated bodies
// (moved by the caller, pushing rigid bodies aside), static boxes, one static triangle mesh
// and joints, advanced in fixed steps.  Built on Bullet, which it hides entirely.
//
// [SECTION] index: capacities, geometry, rigid bodies, animated bodies, joints, simulator.
//
// Use:
//   neSimulatorSizeInfo sizes;                          // the capacities asked for
//   neSimulator sim(sizes, neV3{0, -9.8f, 0});
//   neRigidBody* box = sim.CreateRigidBody();           // null when the pool is full
//   box->AddBoxGeometry(neV3{}, neV3{1, 1, 1});
//   box->SetMass(2.0f);
//   box->SetInertiaTensor(neBoxInertiaTensor(neV3{1, 1, 1}, 2.0f));
//   sim.Advance(0.01f);
//
// Capacities are pools, as in the fixed-size engine this stands in for: a creation past a
// pool's size is refused (null or false) and the pool's message goes to standard output,
// "Run out of RigidBodies. Increase 'rigidBodiesCount'.\n" and its kind.  The overlap-pair
// pool is Bullet's own and grows; when the world holds more pairs than asked for, the message
// "Overlap Pair buffer full. Increase buffer size.\n" is printed once and the step goes on.
//
// Determinism: one thread, no clock, every step the same length the caller gives, bodies and
// joints kept in creation order, so the same calls give the same motion on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/solver/ne_math.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btCompoundShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btStridingMeshInterface;
class btTypedConstraint;
class btMotionState;
class neSimulator;

// ---------------------------------------------------------------------------------------
// [SECTION] capacities (the order and defaults are the ones the physics scenes request)
struct neSimulatorSizeInfo {
  int32_t rigidBodiesCount = 1024;
  int32_t animatedBodiesCount = 128;
  int32_t rigidParticleCount = 0;
  int32_t controllersCount = 50;
  int32_t overlappedPairsCount = 663000;
  int32_t geometriesCount = 1152;
  int32_t constraintsCount = 2048;
  int32_t constraintSetsCount = 100;
  int32_t constraintBufferSize = 2000;
  int32_t sensorsCount = 100;
  int32_t terrainNodesStartCount = 16;
  int32_t terrainNodesGrowByCount = -1;
};

// ---------------------------------------------------------------------------------------
// [SECTION] geometry: boxes (edge lengths) and spheres (diameter), offset from the body's
// centre of mass by a translation.
struct neGeometry {
  enum Kind { Box, Sphere };
  Kind kind = Box;
  neV3 offset;
  neV3 boxSize;
  float sphereDiameter = 0.0f;
};

// What rigid and animated bodies share: a Bullet body whose shape is the compound of its
// geometries, and its pose.
class neBodyBase {
 public:
  neBodyBase(const neBodyBase&) = delete;
  neBodyBase& operator=(const neBodyBase&) = delete;

  // False (and the geometries pool's message) when the simulator has no geometry left.
  bool AddBoxGeometry(const neV3& offset, const neV3& size);
  bool AddSphereGeometry(const neV3& offset, float diameter);
  const std::vector<neGeometry>& Geometries() const { return geometries; }

  neV3 GetPos() const;
  neM3 GetRotationM3() const;
  neQ GetRotationQ() const;

 public:
  ~neBodyBase();

 protected:
  neBodyBase(neSimulator& owner, btRigidBody* body);
  bool addGeometry(const neGeometry& geometry);

  neSimulator& simulator;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::vector<neGeometry> geometries;

  friend class neSimulator;
  friend class neJoint;
};

// ---------------------------------------------------------------------------------------
// [SECTION] rigid bodies.  A new body has mass 1, a unit inertia tensor, no geometry, gravity
// on, and rests at the origin until moved.
class neRigidBody : public neBodyBase {
 public:
  void SetMass(float mass);  // a mass that is not positive and finite keeps the dynamics'
                             // last usable mass but is reported as asked by GetMass
  float GetMass() const { return mass; }
  float GetInverseMass() const { return inverseMass; }
  void SetInertiaTensor(const neV3& diagonal);
  neV3 GetInertiaTensor() const { return inertia; }

  void SetPos(const neV3& position);
  void SetRotation(const neQ& rotation);
  void SetVelocity(const neV3& velocity);
  neV3 GetVelocity() const;
  void SetAngularMomentum(const neV3& momentum);
  neV3 GetAngularVelocity() const;
  void SetForce(const neV3& force);    // kept and applied on every step until changed
  void SetTorque(const neV3& torque);  // likewise
  void ApplyImpulse(const neV3& impulse);
  void ApplyImpulse(const neV3& impulse, const neV3& worldPoint);
  void ApplyTwist(const neV3& angularImpulse);
  void GravityEnable(bool enabled);
  bool GravityEnabled() const { return gravity; }

  // Rest: a body that has stayed still long enough sleeps and costs nothing until something
  // touches it or it is woken.  Waking resets its rest counters.
  void Active(bool awake);
  bool IsIdle() const;

 private:
  neRigidBody(neSimulator& owner, btRigidBody* body) : neBodyBase(owner, body) {}
  void applyConstantLoads();

  float mass = 1.0f;
  float inverseMass = 1.0f;
  neV3 inertia{1.0f, 1.0f, 1.0f};
  neV3 force;
  neV3 torque;
  bool gravity = true;

  friend class neSimulator;
};

// ---------------------------------------------------------------------------------------
// [SECTION] animated bodies: placed by the caller, never moved by collisions.
class neAnimatedBody : public neBodyBase {
 public:
  ~neAnimatedBody();
  void SetPos(const neV3& position);
  void SetRotation(const neQ& rotation);

 private:
  neAnimatedBody(neSimulator& owner, btRigidBody* body, btMotionState* motion);
  std::unique_ptr<btMotionState> motionState;

  friend class neSimulator;
};

// ---------------------------------------------------------------------------------------
// [SECTION] joints: a rod between an anchor on one body and an anchor on the other (a body,
// an animated body, or the world), free to swivel at both ends, keeping its length.  With an
// angular limit the first body may turn at most that many radians away from its orientation
// relative to the other at creation.
class neJoint {
 public:
  ~neJoint();
  // A joint whose body was freed stays valid as an object but holds nothing any more, and
  // ignores SetLength.
  bool Detached() const { return detached; }
  void SetLength(float length);
  float GetLength() const;
  // Anchors in world space as the bodies now stand (the origin once detached).
  neV3 AnchorA() const;
  neV3 AnchorB() const;

 private:
  explicit neJoint(btTypedConstraint* constraint);
  std::unique_ptr<btTypedConstraint> constraint;
  bool detached = false;

  friend class neSimulator;
};

// A triangle mesh for static collision: positions and three indices per triangle.
struct neTriangleMesh {
  std::vector<neV3> vertices;
  std::vector<int32_t> indices;
};

// ---------------------------------------------------------------------------------------
// [SECTION] simulator
class neSimulator {
 public:
  neSimulator(const neSimulatorSizeInfo& sizes, const neV3& gravity);
  ~neSimulator();
  neSimulator(const neSimulator&) = delete;
  neSimulator& operator=(const neSimulator&) = delete;

  neRigidBody* CreateRigidBody();
  neAnimatedBody* CreateAnimatedBody();
  // Takes the body out of the world and frees its pool entries; its joints are detached.
  void FreeRigidBody(neRigidBody* body);
  void FreeAnimatedBody(neAnimatedBody* body);

  // Anchors are world points as the bodies stand now; the length starts as their distance.
  neJoint* CreateJoint(neRigidBody* a, const neV3& anchorA, neRigidBody* b, const neV3& anchorB);
  neJoint* CreateJoint(neRigidBody* a, const neV3& anchorA, neAnimatedBody* b,
                       const neV3& anchorB);
  // A joint to a fixed world point.
  neJoint* CreateJoint(neRigidBody* a, const neV3& anchorA, const neV3& worldPoint);
  void SetJointLimit(neJoint* joint, float angle);

  // The default material of every body: friction and restitution; `density` is kept for
  // the interface and unused.
  void SetMaterial(float friction, float restitution, float density);

  // Every rigid body's linear and angular speed lose this fraction per second (0..1).
  void SetDamping(float fraction);

  // The static triangle mesh every body collides with, replacing any earlier one.
  void SetTerrainMesh(const neTriangleMesh& mesh);

  // One step of `seconds`.
  void Advance(float seconds);

  const neSimulatorSizeInfo& SizeInfo() const { return sizes; }
  int RigidBodyCount() const { return static_cast<int>(rigidBodies.size()); }
  int AnimatedBodyCount() const { return static_cast<int>(animatedBodies.size()); }
  int GeometryCount() const { return geometryCount; }
  int JointCount() const;

 private:
  bool takeGeometry();
  bool takeConstraintSet(const void* a, const void* b);
  neJoint* addJoint(btTypedConstraint* constraint, const void* a, const void* b);
  void detachJointsOf(const btRigidBody* body);
  void applyMaterial(btRigidBody& body) const;
  void checkOverlapPairs();

  neSimulatorSizeInfo sizes;
  neV3 gravity;
  float friction = 0.5f;
  float restitution = 0.0f;
  float damping = 0.0f;
  int geometryCount = 0;
  bool overlapReported = false;

  std::unique_ptr<btCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<std::unique_ptr<neRigidBody>> rigidBodies;
  std::vector<std::unique_ptr<neAnimatedBody>> animatedBodies;
  std::vector<std::unique_ptr<neJoint>> joints;
  // Constraint sets: bodies joined directly or through other bodies share one set id.
  std::vector<std::pair<const void*, int>> constraintSetOf;
  int constraintSetsInUse = 0;

  struct TerrainMesh;
  std::unique_ptr<TerrainMesh> terrain;

  friend class neBodyBase;
  friend class neRigidBody;
};
