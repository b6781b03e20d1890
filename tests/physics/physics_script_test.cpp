// The physics interface as scripts see it: every declaration compiles and runs from a script,
// handles that were never filled do nothing, and motion follows what the script asked for.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/process_state.h"
#include "physics/register_physics.h"
#include "render/effects/register_effects.h"
#include "render/meshes/register_meshes.h"
#include "render/textures/register_textures.h"
#include "store/rw_database_filesystem.h"
#include "tests/render/state/process_device_fixture.h"
#include "tests/scriptlib/script_runner.h"

namespace {

// The physics declarations take texture, effect and mesh values, so those types are registered
// first.
void registerThroughPhysics(asIScriptEngine* engine) {
  registerTextures(engine);
  registerEffects(engine);
  registerMeshes(engine);
  registerPhysics(engine);
  registerPhysicsArray(engine);
}

class PhysicsScript : public ProcessDeviceTest {};

// The folder store is made active because the script loads and bakes recordings. First, every
// method is called on handles that were never filled, and getPosition on an empty body gives zero.
// Then the calls run on a real world. The result is 1 when `back`, read from index 0 of the array
// where `a` was stored, has fallen below its start height of 3.
TEST_F(PhysicsScript, EveryDeclarationRunsAndEmptyHandlesDoNothing) {
  RwDatabaseFilesystem store;
  activeStore = &store;
  ScriptRunner runner(registerThroughPhysics);
  ASSERT_EQ(runner.compile(R"(
    int run() {
      physicEngine none;
      physObject empty;
      physEnvObject noEnv;
      physJoint noJoint;
      texture tex;
      effect fx;
      vector3 v(1, 2, 3);
      quaternion q(0, 0, 0, 1);
      matrix4 m;
      vectorN uv(32);
      none.step(1.0);
      none.setRenderEffect(fx);
      none.addObjectForTexturedCube(v, v, empty);
      empty.addBoxGeometry(v, v);
      empty.addSphereGeometry(v, 1.0);
      empty.setMass(2.0);
      empty.setInertiaTensorBoxAndMass(v, 2.0);
      empty.setVelocity(v);
      empty.setAngularMomentum(v);
      empty.setRotation(q);
      empty.setMeshDisplayTransform(m);
      empty.setForce(v);
      empty.setTorque(v);
      empty.applyImpulse(v);
      empty.applyImpulseToPoint(v, v);
      empty.applyTwist(v);
      empty.setGravityEnable(0);
      empty.setBaseTexture(tex);
      empty.setCustomEffect(fx);
      empty.changeCubeFacetTexture(2, tex);
      empty.changeCubeFacetTextureMatrix(2, m);
      empty.changeCubeUVs(uv, 0);
      empty.setInvisible(1);
      empty.setPosition(v);
      vector3 p = empty.getPosition();
      noEnv.setPosition(v);
      noJoint.setLength(2.0);
      if (p.x != 0 || p.y != 0 || p.z != 0) return -1;

      physicEngine world = createPhysicEngine(vector3(0, -9.8, 0), 0.0);
      world.setFlagZSortSprites(1);
      world.setDebugDisplay(0);
      world.setMaterial(0.5, 0.1);
      world.setRenderEffect(fx);
      world.setTrailVelocity(v);
      world.setTrailYRot(v, 0.5);
      world.addEnvironmentBox(vector3(0, -0.5, 0), vector3(20, 1, 20), q);
      physObject a, b, c, s;
      world.addObjectForTexturedCube(vector3(0, 3, 0), vector3(1, 1, 1), a);
      world.addObjectForTexturedCube(vector3(0, 5, 0), vector3(1, 1, 1), b);
      world.addObjectForTexturedCube(vector3(4, 5, 0), vector3(1, 1, 1), c);
      world.addObjectForSprite(tex, vector3(2, 2, 2), vector3(0, 1, 0), 0.5, s);
      world.applyAllCubeUVs(uv);
      c.addSphereGeometry(vector3(0, 1, 0), 0.5);
      mesh pot = createTeapot();
      mesh noMesh;
      physObject m1, m2;
      world.addObjectForMesh(pot, vector3(-4, 3, 0), vector3(2, 1, 1), vector3(1, 1, 1), m1);
      world.addCustomObjectForMesh(noMesh, vector3(-6, 3, 0), vector3(1, 1, 1), m2);
      m2.addBoxGeometry(vector3(0, 0, 0), vector3(1, 1, 1));
      m1.setMeshDisplayTransform(m);
      world.addEnvObjectForMesh(pot, vector3(6, 0, 0), vector3(1, 1, 1), vector3(0.5, 0.5, 0.5), noEnv);
      noEnv.setPosition(vector3(6, 0.5, 0));
      world.setCollisionMesh(noMesh, v, v);
      physJoint j1, j2, j3, j4;
      world.createJoint(a, vector3(0, 0.5, 0), b, vector3(0, -0.5, 0), j1);
      world.createJointWithLimit(b, vector3(0, 0.5, 0), c, vector3(0, 0, 0), 0.3, j2);
      world.createJointWorld(c, j3);
      j3.setLength(1.5);
      world.createJointEnvObject(a, v, noEnv, v, j4);
      world.registerBakedImpulse(a, 0.1, vector3(1, 0, 0));
      physObject byIndex;
      world.getObjectByIndex(1, byIndex);
      physObject outside;
      world.getObjectByIndex(99, outside);
      byIndex.setInvisible(0);
      arrayPhysObj all(4);
      all.set(0, a);
      physObject back;
      all.get(0, back);
      world.step(0.0);
      world.step(0.5);
      world.removeObject(s);
      world.removeEnvObject(noEnv);
      vectorN coords(7);
      world.getObjectCoords(0.1, 0, coords, 0);
      world.renderBakedTrails(-1, 0.5, 0.3, 0.05, 1.0);
      world.loadBakedPhysicsBySceneId("nothing here");
      world.loadBakedPhysics();
      world.bakeWithSceneId(0.0, 0.0, 0.0, "../refused");
      return back.getPosition().y < 3 ? 1 : 0;
    }
  )"), "");
  // Stdout gets only getObjectCoords' failsafe 1, since no recording exists when it is called.
  // Stderr gets only the refused bake name; loading a missing recording prints nothing.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(runner.run<int>("int run()"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "getObjectCoords failsafe 1\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "../refused.baked: warning: bake refused: the name leaves the demo's folder\n");
  const Calls drawn = calls();
  // The first step draws nothing, so the second step draws each of the cubes a, b and c once, six
  // facets each.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "DrawPrimitiveUP(5, 2, 36)"), 18);  // 3 cubes
  // The teapot body and the teapot environment body.
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const std::string& c) { return c.rfind("DrawIndexedPrimitive", 0) == 0; }),
            2);
  // activeStore is cleared before the local store goes out of scope.
  activeStore = nullptr;
}

// With zero gravity and no other bodies, only the impulse moves the cube along x.
TEST_F(PhysicsScript, AnImpulseOnAMassOfTwoMovesAtHalfItsSize) {
  ScriptRunner runner(registerThroughPhysics);
  ASSERT_EQ(runner.compile(R"(
    float run() {
      physicEngine world = createPhysicEngine(vector3(0, 0, 0), 0.0);
      physObject body;
      world.addObjectForTexturedCube(vector3(0, 0, 0), vector3(1, 1, 1), body);
      body.setMass(2);
      body.applyImpulse(vector3(1, 0, 0));
      world.step(0.0);
      world.step(1.005);   // one second in whole hundredths
      return body.getPosition().x;
    }
  )"), "");
  // Inverse mass 0.5: speed 0.5 for one second.
  EXPECT_NEAR(runner.run<float>("float run()"), 0.5f, 1e-5f);
}

// The ball starts at y 8 above the teapot's collision triangles, scaled by 2, and falls for 200
// steps of 0.02 s, four seconds in all. A height still above 0.5 shows the mesh held it.
TEST_F(PhysicsScript, BodiesRestOnTheCollisionMeshOfAMesh) {
  ScriptRunner runner(registerThroughPhysics);
  ASSERT_EQ(runner.compile(R"(
    float run() {
      physicEngine world = createPhysicEngine(vector3(0, -9.8, 0), 0.0);
      world.setCollisionMesh(createTeapot(), vector3(0, 0, 0), vector3(2, 2, 2));
      physObject ball;
      texture none;
      world.addObjectForSprite(none, vector3(0, 8, 0), vector3(0, 0, 0), 0.5, ball);
      world.step(0.0);
      for (int frame = 1; frame <= 200; frame++) world.step(frame * 0.02);
      return ball.getPosition().y;
    }
  )"), "");
  // Without the teapot's triangles the ball would have fallen 190 units by now.
  EXPECT_GT(runner.run<float>("float run()"), 0.5f);
}

}  // namespace
