/*
 * Implements the rod joint's rows for Bullet's sequential impulse solver. The constructor stores
 * each anchor in its body's local frame, takes the anchors' starting distance as the rod length,
 * and records the bodies' starting relative orientation. On each step Bullet calls getInfo1 to
 * count rows and then getInfo2 to fill them. getInfo1 also decides whether the angular limit is
 * exceeded and caches the axis and the excess for getInfo2, so the two must run in that order. A
 * rod writes one row along the anchor-to-anchor line, a ball joint writes three, and an exceeded
 * limit adds one angular row.
 */
#include "physics/solver/ne_joint_constraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

// The length comes from the anchors' world distance, so anchors given at the same point make a
// ball joint.
RodConstraint::RodConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA,
                             const btVector3& anchorB)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b),
      localA(a.getCenterOfMassTransform().inverse() * anchorA),
      localB(b.getCenterOfMassTransform().inverse() * anchorB),
      length((anchorA - anchorB).length()),
      initialRelative(b.getOrientation().inverse() * a.getOrientation()) {}

btVector3 RodConstraint::worldAnchorA() const {
  return m_rbA.getCenterOfMassTransform() * localA;
}

btVector3 RodConstraint::worldAnchorB() const {
  return m_rbB.getCenterOfMassTransform() * localB;
}

// At creation the product is A0·(A0⁻¹·B0)·B0⁻¹, the identity, so the angle starts at 0.
btQuaternion RodConstraint::relativeTurn() const {
  btQuaternion turn = m_rbA.getOrientation() * initialRelative.inverse() *
                      m_rbB.getOrientation().inverse();
  // getAngle is 2·acos(w): w = −0.9 would give about 5.38 rad, while the flipped quaternion gives
  // about 0.90 rad.
  if (turn.getW() < 0) turn = -turn;  // the shorter way round
  return turn;
}

void RodConstraint::getInfo1(btConstraintInfo1* info) {
  info->m_numConstraintRows = isBallJoint() ? 3 : 1;
  info->nub = 0;
  limitActive = false;
  if (limit >= 0) {
    const btQuaternion turn = relativeTurn();
    const btScalar angle = turn.getAngle();
    // The epsilon test keeps getAxis away from a near-zero turn, where the axis is undefined, even
    // when the limit is 0.
    if (angle > limit && angle > SIMD_EPSILON) {
      limitActive = true;
      limitAxis = turn.getAxis();
      limitExcess = angle - limit;
      info->m_numConstraintRows += 1;
    }
  }
}

void RodConstraint::getInfo2(btConstraintInfo2* info) {
  const btVector3 a = worldAnchorA();
  const btVector3 b = worldAnchorB();
  const btVector3 rA = a - m_rbA.getCenterOfMassPosition();
  const btVector3 rB = b - m_rbB.getCenterOfMassPosition();
  // k turns a position error into a velocity target: at 60 fps with erp 0.2, k is 12, so a gap of
  // 0.1 asks for 1.2 units per second.
  const btScalar k = info->fps * info->erp;
  const int skip = info->rowskip;

  // Row along `axis`: the solver drives (vA·axis at the anchor − vB·axis at the anchor)
  // towards `error` × k, which pulls anchor A along the axis by the error.
  auto writeRow = [&](int row, const btVector3& axis, btScalar error) {
    for (int i = 0; i < 3; ++i) {
      info->m_J1linearAxis[row * skip + i] = axis[i];
      info->m_J2linearAxis[row * skip + i] = -axis[i];
    }
    const btVector3 angularA = rA.cross(axis);
    const btVector3 angularB = -rB.cross(axis);
    for (int i = 0; i < 3; ++i) {
      info->m_J1angularAxis[row * skip + i] = angularA[i];
      info->m_J2angularAxis[row * skip + i] = angularB[i];
    }
    info->m_constraintError[row * skip] = k * error;
  };

  int row = 0;
  if (isBallJoint()) {
    const btVector3 gap = b - a;
    for (int i = 0; i < 3; ++i) {
      btVector3 axis(0, 0, 0);
      axis[i] = 1;
      writeRow(row++, axis, gap[i]);
    }
  } else {
    btVector3 d = b - a;
    const btScalar distance = d.length();
    // When the anchors coincide, the previous direction is reused so the row never has a zero
    // axis.
    if (distance > SIMD_EPSILON) lastDirection = d / distance;
    // Example: anchors 2 apart on a rod of length 1.5 give an error of 0.5.
    writeRow(row++, lastDirection, distance - length);
  }

  if (limitActive) {
    // Only ever pushes the turn back towards the limit.
    for (int i = 0; i < 3; ++i) {
      info->m_J1angularAxis[row * skip + i] = limitAxis[i];
      info->m_J2angularAxis[row * skip + i] = -limitAxis[i];
    }
    info->m_constraintError[row * skip] = -k * limitExcess;
    info->m_lowerLimit[row * skip] = -SIMD_INFINITY;
    info->m_upperLimit[row * skip] = 0;
  }
}
