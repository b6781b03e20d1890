/*
 * Puts a Bullet discrete dynamics world behind the ne* interface. neSimulator owns the world,
 * every neRigidBody and neAnimatedBody (each wrapping a btRigidBody with a compound shape), every
 * joint and an optional static terrain mesh. Bodies, geometries, joints and constraint sets are
 * counted against the caps in sizes; going over a cap prints a message to stdout and the create
 * call returns null or false. Rigid bodies are dynamic, with mass 1 until SetMass. Animated bodies
 * are kinematic and are moved by setting their transform. Advance reapplies each rigid body's
 * stored force and torque and then steps the world once.
 */
#include "physics/solver/ne_simulator.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/solver/ne_joint_constraint.h"

namespace {

btVector3 toBt(const neV3& v) { return btVector3(v.x, v.y, v.z); }
neV3 toNe(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The messages carry their own newline.
void report(const char* message) { std::fputs(message, stdout); }

}  // namespace

// ---------------------------------------------------------------------------------------
// bodies

neBodyBase::neBodyBase(neSimulator& owner, btRigidBody* rigid)
    : simulator(owner), body(rigid), shape(static_cast<btCompoundShape*>(rigid->getCollisionShape())) {}

neBodyBase::~neBodyBase() = default;

// Sizes are full edge lengths. The call returns false, leaving the body unchanged, once the
// simulator's geometry cap is reached.
bool neBodyBase::AddBoxGeometry(const neV3& offset, const neV3& size) {
  neGeometry geometry;
  geometry.kind = neGeometry::Box;
  geometry.offset = offset;
  geometry.boxSize = size;
  return addGeometry(geometry);
}

bool neBodyBase::AddSphereGeometry(const neV3& offset, float diameter) {
  neGeometry geometry;
  geometry.kind = neGeometry::Sphere;
  geometry.offset = offset;
  geometry.sphereDiameter = diameter;
  return addGeometry(geometry);
}

// The cap is checked and counted before anything is built, so a refusal changes nothing. Box sizes
// are halved and made positive: (2, −4, 6) gives half extents (1, 2, 3). A sphere's radius is half
// its diameter's magnitude.
bool neBodyBase::addGeometry(const neGeometry& geometry) {
  if (!simulator.takeGeometry()) return false;
  std::unique_ptr<btCollisionShape> child;
  if (geometry.kind == neGeometry::Box) {
    const btVector3 half = toBt(geometry.boxSize).absolute() * btScalar(0.5);
    child = std::make_unique<btBoxShape>(half);
  } else {
    child = std::make_unique<btSphereShape>(std::fabs(geometry.sphereDiameter) * 0.5f);
  }
  btTransform local;
  local.setIdentity();
  local.setOrigin(toBt(geometry.offset));
  // The broadphase keeps the body's old bounds until it is re-inserted.
  simulator.world->removeRigidBody(body.get());
  shape->addChildShape(local, child.get());
  simulator.world->addRigidBody(body.get());
  // btCompoundShape keeps only a pointer to the child, so the body keeps the child alive here.
  childShapes.push_back(std::move(child));
  // The recorded geometries let FreeRigidBody and FreeAnimatedBody give their count back to
  // geometryCount.
  geometries.push_back(geometry);
  return true;
}

neV3 neBodyBase::GetPos() const { return toNe(body->getCenterOfMassPosition()); }

// Example: a body turned 90° about z has Bullet basis column 0 equal to (0, 1, 0), which becomes
// row 0 here.
neM3 neBodyBase::GetRotationM3() const {
  const btMatrix3x3& basis = body->getCenterOfMassTransform().getBasis();
  neM3 rotation;
  // Bullet's columns are the body's axes; ours are its rows.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) rotation.m[row][column] = basis[column][row];
  return rotation;
}

neQ neBodyBase::GetRotationQ() const {
  const btQuaternion q = body->getOrientation();
  return {q.x(), q.y(), q.z(), q.w()};
}

// The mass and its inverse are always stored. For a zero, negative, NaN or infinite mass the
// Bullet body keeps its previous mass properties, which start at mass 1 with inertia (1, 1, 1).
void neRigidBody::SetMass(float newMass) {
  mass = newMass;
  inverseMass = 1.0f / newMass;
  if (!(newMass > 0.0f) || !std::isfinite(newMass)) return;  // Bullet takes 0 as "static"
  body->setMassProps(newMass, toBt(inertia));
  body->updateInertiaTensor();
}

// The inertia reaches Bullet only while the stored mass is positive and finite; otherwise it is
// kept and applied by a later SetMass.
void neRigidBody::SetInertiaTensor(const neV3& diagonal) {
  inertia = diagonal;
  if (!(mass > 0.0f) || !std::isfinite(mass)) return;
  body->setMassProps(mass, toBt(diagonal));
  body->updateInertiaTensor();
}

// Only the origin changes and the rotation is kept. Waking the body makes the change take effect
// on the next step even if the body was asleep.
void neRigidBody::SetPos(const neV3& position) {
  btTransform transform = body->getCenterOfMassTransform();
  transform.setOrigin(toBt(position));
  body->setCenterOfMassTransform(transform);
  body->activate(true);
}

// A near-zero quaternion becomes the identity and any other is normalized. updateInertiaTensor
// recomputes the world inverse inertia for the new orientation, which SetAngularMomentum reads.
void neRigidBody::SetRotation(const neQ& rotation) {
  btTransform transform = body->getCenterOfMassTransform();
  btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
  if (q.length2() < SIMD_EPSILON) q = btQuaternion::getIdentity();
  transform.setRotation(q.normalized());
  body->setCenterOfMassTransform(transform);
  body->updateInertiaTensor();
  body->activate(true);
}

void neRigidBody::SetVelocity(const neV3& velocity) {
  body->setLinearVelocity(toBt(velocity));
  body->activate(true);
}

neV3 neRigidBody::GetVelocity() const { return toNe(body->getLinearVelocity()); }

// Converts momentum to angular velocity as ω = I⁻¹·L in world space: with inertia (2, 2, 2), L =
// (0, 4, 0) gives ω = (0, 2, 0).
void neRigidBody::SetAngularMomentum(const neV3& momentum) {
  body->setAngularVelocity(body->getInvInertiaTensorWorld() * toBt(momentum));
  body->activate(true);
}

neV3 neRigidBody::GetAngularVelocity() const { return toNe(body->getAngularVelocity()); }

// The force is stored and applied on every Advance until it is set again.
void neRigidBody::SetForce(const neV3& value) {
  force = value;
  body->activate(true);
}

void neRigidBody::SetTorque(const neV3& value) {
  torque = value;
  body->activate(true);
}

void neRigidBody::ApplyImpulse(const neV3& impulse) {
  body->applyCentralImpulse(toBt(impulse));
  body->activate(true);
}

// Bullet expects the point as an offset from the centre of mass, so the world point is converted
// first.
void neRigidBody::ApplyImpulse(const neV3& impulse, const neV3& worldPoint) {
  body->applyImpulse(toBt(impulse), toBt(worldPoint) - body->getCenterOfMassPosition());
  body->activate(true);
}

void neRigidBody::ApplyTwist(const neV3& angularImpulse) {
  body->applyTorqueImpulse(toBt(angularImpulse));
  body->activate(true);
}

// The BT_DISABLE_WORLD_GRAVITY flag stops Bullet from resetting this body's gravity to the world's
// when it is added again, which addGeometry does on every new geometry.
void neRigidBody::GravityEnable(bool enabled) {
  gravity = enabled;
  if (enabled) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(toBt(simulator.gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  body->activate(true);
}

// Going to sleep also zeroes both velocities, so a sleeping body does not resume with its old
// motion when it wakes.
void neRigidBody::Active(bool awake) {
  if (awake) {
    body->activate(true);
  } else {
    body->setActivationState(ISLAND_SLEEPING);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

bool neRigidBody::IsIdle() const { return !body->isActive(); }

void neRigidBody::applyConstantLoads() {
  if (force.x != 0 || force.y != 0 || force.z != 0) body->applyCentralForce(toBt(force));
  if (torque.x != 0 || torque.y != 0 || torque.z != 0) body->applyTorque(toBt(torque));
}

neAnimatedBody::neAnimatedBody(neSimulator& owner, btRigidBody* rigid, btMotionState* motion)
    : neBodyBase(owner, rigid), motionState(motion) {}

neAnimatedBody::~neAnimatedBody() = default;

// Bullet reads a kinematic body's pose from its motion state on each step, so that is updated as
// well; setting the body's transform makes the new pose visible before the next step.
void neAnimatedBody::SetPos(const neV3& position) {
  btTransform transform;
  motionState->getWorldTransform(transform);
  transform.setOrigin(toBt(position));
  motionState->setWorldTransform(transform);
  body->setWorldTransform(transform);
}

void neAnimatedBody::SetRotation(const neQ& rotation) {
  btTransform transform;
  motionState->getWorldTransform(transform);
  btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
  if (q.length2() < SIMD_EPSILON) q = btQuaternion::getIdentity();
  transform.setRotation(q.normalized());
  motionState->setWorldTransform(transform);
  body->setWorldTransform(transform);
}

// ---------------------------------------------------------------------------------------
// joints

neJoint::neJoint(btTypedConstraint* rod) : constraint(rod) {}
neJoint::~neJoint() = default;

// A detached joint ignores the call. The length is made positive, so −2 gives 2, and any value
// below 1e-4 turns the rod into a ball joint. Body A is woken so the new length is enforced.
void neJoint::SetLength(float length) {
  if (detached) return;
  static_cast<RodConstraint*>(constraint.get())->setLength(std::fabs(length));
  constraint->getRigidBodyA().activate(true);
}

// Still valid after detaching, because the joint keeps owning its constraint.
float neJoint::GetLength() const {
  return static_cast<const RodConstraint*>(constraint.get())->getLength();
}

// A detached joint reports the origin.
neV3 neJoint::AnchorA() const {
  if (detached) return neV3{};
  return toNe(static_cast<const RodConstraint*>(constraint.get())->worldAnchorA());
}

neV3 neJoint::AnchorB() const {
  if (detached) return neV3{};
  return toNe(static_cast<const RodConstraint*>(constraint.get())->worldAnchorB());
}

// ---------------------------------------------------------------------------------------
// simulator

struct neSimulator::TerrainMesh {
  // Members are destroyed in reverse order, so the body goes before the shape, the shape before
  // the arrays, and the arrays before the vertex and index storage they point into.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btRigidBody> body;
};

// Each member is built from the ones before it, so the header must declare them in this order.
neSimulator::neSimulator(const neSimulatorSizeInfo& sizeInfo, const neV3& gravityVector)
    : sizes(sizeInfo),
      gravity(gravityVector),
      configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), configuration.get())) {
  world->setGravity(toBt(gravity));
}

// Constraints are removed before bodies, and detached joints are skipped because they have already
// left the world.
neSimulator::~neSimulator() {
  for (auto& joint : joints)
    if (!joint->detached) world->removeConstraint(joint->constraint.get());
  for (auto& body : rigidBodies) world->removeRigidBody(body->body.get());
  for (auto& body : animatedBodies) world->removeRigidBody(body->body.get());
  if (terrain) world->removeRigidBody(terrain->body.get());
}

// Damping is skipped on static and kinematic bodies.
void neSimulator::applyMaterial(btRigidBody& body) const {
  body.setFriction(friction);
  body.setRestitution(restitution);
  if (!body.isStaticOrKinematicObject()) body.setDamping(damping, damping);
}

// A new body has mass 1, inertia (1, 1, 1), an empty compound shape and the current material. The
// simulator keeps ownership and the caller gets a plain pointer.
neRigidBody* neSimulator::CreateRigidBody() {
  if (RigidBodyCount() >= sizes.rigidBodiesCount) {
    report("Run out of RigidBodies. Increase 'rigidBodiesCount'.\n");
    return nullptr;
  }
  auto* compound = new btCompoundShape();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound, btVector3(1, 1, 1));
  auto* rigid = new btRigidBody(info);
  applyMaterial(*rigid);
  rigidBodies.push_back(std::unique_ptr<neRigidBody>(new neRigidBody(*this, rigid)));
  world->addRigidBody(rigid);
  return rigidBodies.back().get();
}

// Mass 0 with the kinematic flag lets the body push others without being pushed back.
// DISABLE_DEACTIVATION keeps Bullet reading its motion state even when nothing is touching it.
neAnimatedBody* neSimulator::CreateAnimatedBody() {
  if (AnimatedBodyCount() >= sizes.animatedBodiesCount) {
    report("Run out of AnimatedBodies. Increase 'animatedBodiesCount'.\n");
    return nullptr;
  }
  auto* compound = new btCompoundShape();
  auto* motion = new btDefaultMotionState();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, motion, compound, btVector3(0, 0, 0));
  auto* rigid = new btRigidBody(info);
  rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  rigid->setActivationState(DISABLE_DEACTIVATION);
  applyMaterial(*rigid);
  animatedBodies.push_back(std::unique_ptr<neAnimatedBody>(new neAnimatedBody(*this, rigid, motion)));
  world->addRigidBody(rigid);
  return animatedBodies.back().get();
}

// Removes each joint touching the body from the world but keeps the neJoint, flagged detached, so
// callers' pointers stay valid; detached joints no longer count towards JointCount.
void neSimulator::detachJointsOf(const btRigidBody* body) {
  for (auto& joint : joints) {
    btTypedConstraint* c = joint->constraint.get();
    if (joint->detached || (&c->getRigidBodyA() != body && &c->getRigidBodyB() != body)) continue;
    world->removeConstraint(c);
    joint->detached = true;
  }
}

int neSimulator::JointCount() const {
  return static_cast<int>(std::count_if(joints.begin(), joints.end(),
                                        [](const auto& joint) { return !joint->detached; }));
}

// A pointer not owned here is ignored. Joints are detached before the body leaves the world, and
// erasing the entry destroys the body, so the caller's pointer is then dangling.
void neSimulator::FreeRigidBody(neRigidBody* body) {
  auto it = std::find_if(rigidBodies.begin(), rigidBodies.end(),
                         [body](const auto& b) { return b.get() == body; });
  if (it == rigidBodies.end()) return;
  detachJointsOf(body->body.get());
  world->removeRigidBody(body->body.get());
  geometryCount -= static_cast<int>(body->geometries.size());
  rigidBodies.erase(it);
}

void neSimulator::FreeAnimatedBody(neAnimatedBody* body) {
  auto it = std::find_if(animatedBodies.begin(), animatedBodies.end(),
                         [body](const auto& b) { return b.get() == body; });
  if (it == animatedBodies.end()) return;
  detachJointsOf(body->body.get());
  world->removeRigidBody(body->body.get());
  geometryCount -= static_cast<int>(body->geometries.size());
  animatedBodies.erase(it);
}

bool neSimulator::takeGeometry() {
  if (geometryCount >= sizes.geometriesCount) {
    report("Run out of Geometries. Increase 'geometriesCount'.\n");
    return false;
  }
  ++geometryCount;
  return true;
}

// Groups jointed bodies into sets and counts the sets against their cap. Example: joint A–B opens
// set 1 and joint C–D opens set 2, giving 2 in use; a joint B–C then relabels set 2 as 1, and the
// count drops back to 1. A joint to the world (b null) records only a.
bool neSimulator::takeConstraintSet(const void* a, const void* b) {
  auto setOf = [this](const void* body) {
    for (const auto& entry : constraintSetOf)
      if (entry.first == body) return entry.second;
    return -1;
  };
  const int setA = setOf(a);
  const int setB = b ? setOf(b) : -1;
  if (setA < 0 && setB < 0) {
    if (constraintSetsInUse >= sizes.constraintSetsCount) {
      report("Run out of Constraint Sets. Increase 'constraintSetsCount'.\n");
      return false;
    }
    const int fresh = ++constraintSetsInUse;
    constraintSetOf.emplace_back(a, fresh);
    if (b) constraintSetOf.emplace_back(b, fresh);
    return true;
  }
  const int joined = setA >= 0 ? setA : setB;
  if (setA < 0) constraintSetOf.emplace_back(a, joined);
  if (b && setB < 0) constraintSetOf.emplace_back(b, joined);
  if (setA >= 0 && setB >= 0 && setA != setB) {
    for (auto& entry : constraintSetOf)
      if (entry.second == setB) entry.second = setA;
    --constraintSetsInUse;
  }
  return true;
}

// Ownership is taken at once so the constraint is freed on any early return. Only attached joints
// count against the cap, and nothing is recorded if either check fails.
neJoint* neSimulator::addJoint(btTypedConstraint* constraint, const void* a, const void* b) {
  std::unique_ptr<btTypedConstraint> owned(constraint);
  if (JointCount() >= sizes.constraintsCount) {
    report("Run out of Constraints. Increase 'constraintsCount'.\n");
    return nullptr;
  }
  if (!takeConstraintSet(a, b)) return nullptr;
  joints.push_back(std::unique_ptr<neJoint>(new neJoint(owned.release())));
  // Jointed bodies do not collide with each other.
  world->addConstraint(constraint, true);
  return joints.back().get();
}

// A missing body or a joint from a body to itself is refused. Both anchors are world points.
neJoint* neSimulator::CreateJoint(neRigidBody* a, const neV3& anchorA, neRigidBody* b,
                                  const neV3& anchorB) {
  if (!a || !b || a == b) return nullptr;
  return addJoint(new RodConstraint(*a->body, *b->body, toBt(anchorA), toBt(anchorB)), a, b);
}

neJoint* neSimulator::CreateJoint(neRigidBody* a, const neV3& anchorA, neAnimatedBody* b,
                                  const neV3& anchorB) {
  if (!a || !b) return nullptr;
  return addJoint(new RodConstraint(*a->body, *b->body, toBt(anchorA), toBt(anchorB)), a, b);
}

// The rod ties the anchor to Bullet's fixed body, and its length is the distance from the anchor
// to worldPoint.
neJoint* neSimulator::CreateJoint(neRigidBody* a, const neV3& anchorA, const neV3& worldPoint) {
  if (!a) return nullptr;
  return addJoint(new RodConstraint(*a->body, btTypedConstraint::getFixedBody(), toBt(anchorA),
                                    toBt(worldPoint)),
                  a, nullptr);
}

// The limit is compared with the turn angle in radians, and its sign is dropped.
void neSimulator::SetJointLimit(neJoint* joint, float angle) {
  if (joint) static_cast<RodConstraint*>(joint->constraint.get())->setAngularLimit(std::fabs(angle));
}

// Applied to all existing bodies and the terrain; bodies created later pick it up in their create
// call. The density is not used.
void neSimulator::SetMaterial(float newFriction, float newRestitution, float /*density*/) {
  friction = newFriction;
  restitution = newRestitution;
  for (auto& body : rigidBodies) applyMaterial(*body->body);
  for (auto& body : animatedBodies) applyMaterial(*body->body);
  if (terrain) applyMaterial(*terrain->body);
}

void neSimulator::SetDamping(float fraction) {
  // Example: 1.5 becomes 1 and −0.2 becomes 0.
  damping = fraction > 0.0f ? std::fmin(fraction, 1.0f) : 0.0f;  // NaN too gives 0
  for (auto& body : rigidBodies) applyMaterial(*body->body);
}

// The old terrain is removed first, so a mesh with no valid triangle leaves no terrain at all.
// Trailing indices that do not make a whole triangle are ignored, and with 4 vertices the triangle
// {0, 1, 5} is skipped.
void neSimulator::SetTerrainMesh(const neTriangleMesh& mesh) {
  if (terrain) {
    world->removeRigidBody(terrain->body.get());
    terrain.reset();
  }
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  auto fresh = std::make_unique<TerrainMesh>();
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int32_t* t = &mesh.indices[i];
    if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= vertexCount || t[1] >= vertexCount ||
        t[2] >= vertexCount)
      continue;  // a triangle naming a vertex the mesh lacks is left out
    fresh->indices.insert(fresh->indices.end(), {t[0], t[1], t[2]});
  }
  if (fresh->indices.empty()) return;
  // The vertices are copied because Bullet's arrays point into storage that TerrainMesh owns.
  for (const neV3& v : mesh.vertices) fresh->vertices.insert(fresh->vertices.end(), {v.x, v.y, v.z});
  fresh->arrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(fresh->indices.size() / 3), fresh->indices.data(), 3 * sizeof(int),
      vertexCount, fresh->vertices.data(), 3 * sizeof(btScalar));
  fresh->shape = std::make_unique<btBvhTriangleMeshShape>(fresh->arrays.get(), true);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, fresh->shape.get());
  fresh->body = std::make_unique<btRigidBody>(info);
  applyMaterial(*fresh->body);
  world->addRigidBody(fresh->body.get());
  terrain = std::move(fresh);
}

// The count is only reported, once per simulator; Bullet's pair cache is not limited.
void neSimulator::checkOverlapPairs() {
  const int pairs = world->getPairCache()->getNumOverlappingPairs();
  if (pairs > sizes.overlappedPairsCount && !overlapReported) {
    report("Overlap Pair buffer full. Increase buffer size.\n");
    overlapReported = true;
  }
}

void neSimulator::Advance(float seconds) {
  for (auto& body : rigidBodies) body->applyConstantLoads();
  // With zero substeps Bullet takes one step of exactly the given time; afterwards it clears
  // applied forces, which is why loads are reapplied on each call.
  world->stepSimulation(seconds, 0, seconds);
  checkOverlapPairs();
}
