// The Bullet constraint behind neJoint: a rod of a set length between an anchor fixed in
// each body, free to swivel at both ends, with an optional limit on how far the first body
// may turn relative to the second.  A rod of (near) zero length holds the anchors together
// on all three axes, as a ball joint does.
#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

class RodConstraint : public btTypedConstraint {
 public:
  // Anchors in world space as the bodies stand now.
  RodConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA,
                const btVector3& anchorB);

  void setLength(btScalar value) { length = value; }
  btScalar getLength() const { return length; }
  void setAngularLimit(btScalar angle) { limit = angle; }
  btVector3 worldAnchorA() const;
  btVector3 worldAnchorB() const;

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  bool isBallJoint() const { return length < btScalar(1e-4); }
  // The turn of the first body relative to the second since creation, in world space.
  btQuaternion relativeTurn() const;

  btVector3 localA;
  btVector3 localB;
  btScalar length;
  btQuaternion initialRelative;
  btScalar limit = -1;  // negative: no limit
  btVector3 lastDirection{1, 0, 0};
  bool limitActive = false;
  btVector3 limitAxis{1, 0, 0};
  btScalar limitExcess = 0;
};
