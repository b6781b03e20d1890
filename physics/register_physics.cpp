// The script declarations of the physics interface.  The four types are value types whose
// assignment shares the object, as the handles' own assignment does.
#include "physics/register_physics.h"

#include <angelscript.h>

#include <span>

#include "physics/physics_natives.h"
#include "scriptlib/handle_array.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

namespace {

}  // namespace

// Each of the four handle types is registered before any declaration names it, because AngelScript
// rejects a declaration that mentions a type it does not yet know; the engine's methods name
// physObject, physEnvObject and physJoint, so types go first, then the global function, then the
// methods of each type.
void registerPhysics(asIScriptEngine* engine) {
  registerHandleType<PhysicEngineHandle>(engine, "physicEngine",
                                         "physicEngine &opAssign(const physicEngine &in)");
  registerHandleType<PhysObjectHandle>(engine, "physObject",
                                       "physObject &opAssign(const physObject &in)");
  registerHandleType<PhysEnvObjectHandle>(engine, "physEnvObject",
                                          "physEnvObject &opAssign(const physEnvObject &in)");
  registerHandleType<PhysJointHandle>(engine, "physJoint",
                                      "physJoint &opAssign(const physJoint &in)");

  // Each table entry pairs a script declaration with the address of a native free function; a
  // table is handed whole to registerFunctions or registerHandleMethods, so adding a binding is
  // one more entry.
  const ScriptFunction functions[] = {
      {"physicEngine createPhysicEngine(vector3& in,float)", asFUNCTION(createPhysicEngine)}};
  registerFunctions(engine, functions);

  // In these declarations &in gives the native a value to read, &out gives it a slot whose value
  // the script receives after the call, and &inout passes the script's own object. The add and
  // create methods hand the new physObject, physEnvObject or physJoint back through their final
  // &out parameter, not as a return value.
  const ScriptFunction engineMethods[] = {
      {"void step(float)", asFUNCTION(engineStep)},
      {"void setRenderEffect(effect &inout)", asFUNCTION(engineSetRenderEffect)},
      {"void setFlagZSortSprites(int)", asFUNCTION(engineSetFlagZSortSprites)},
      {"void setDebugDisplay(int)", asFUNCTION(engineSetDebugDisplay)},
      {"void bake(float,float,float)", asFUNCTION(engineBake)},
      {"void bakeWithSceneId(float,float,float,string)", asFUNCTION(engineBakeWithSceneId)},
      {"void registerBakedImpulse(physObject& in,float,vector3& in)",
       asFUNCTION(engineRegisterBakedImpulse)},
      {"void loadBakedPhysics()", asFUNCTION(engineLoadBakedPhysics)},
      {"void loadBakedPhysicsBySceneId(string)", asFUNCTION(engineLoadBakedPhysicsBySceneId)},
      {"void setMaterial(float,float)", asFUNCTION(engineSetMaterial)},
      {"void addObjectForMesh(mesh &in,vector3 &in, vector3 &in,vector3& in,physObject& out)",
       asFUNCTION(engineAddObjectForMesh)},
      {"void addObjectForSprite(texture &in,vector3 &in, vector3 &in,float,physObject& out)",
       asFUNCTION(engineAddObjectForSprite)},
      {"void addObjectForTexturedCube(vector3 &in, vector3 &in,physObject& out)",
       asFUNCTION(engineAddObjectForTexturedCube)},
      {"void addCustomObjectForMesh(mesh &in,vector3& in,vector3& in,physObject& out)",
       asFUNCTION(engineAddCustomObjectForMesh)},
      {"void removeObject(physObject& in)", asFUNCTION(engineRemoveObject)},
      {"void setCollisionMesh(mesh &in,vector3 &in,vector3 &in)", asFUNCTION(engineSetCollisionMesh)},
      {"void addEnvironmentBox(vector3 &in,vector3 &in,quaternion &in)",
       asFUNCTION(engineAddEnvironmentBox)},
      {"void addEnvObjectForMesh(mesh &in,vector3 &in, vector3 &in,vector3& in,physEnvObject& out)",
       asFUNCTION(engineAddEnvObjectForMesh)},
      {"void removeEnvObject(physEnvObject& in)", asFUNCTION(engineRemoveEnvObject)},
      {"void getObjectCoords(float,int,vectorN &inout,int)", asFUNCTION(engineGetObjectCoords)},
      {"void getObjectByIndex(int,physObject &out)", asFUNCTION(engineGetObjectByIndex)},
      {"void createJoint(physObject& in,vector3 &in,physObject& in,vector3 &in,physJoint& out)",
       asFUNCTION(engineCreateJoint)},
      {"void createJointWithLimit(physObject& in,vector3 &in,physObject& in,vector3 &in,float "
       "pLimit,physJoint& out)",
       asFUNCTION(engineCreateJointWithLimit)},
      {"void createJointWorld(physObject& in,physJoint& out)", asFUNCTION(engineCreateJointWorld)},
      {"void createJointEnvObject(physObject& in,vector3 &in,physEnvObject& in,vector3 "
       "&in,physJoint& out)",
       asFUNCTION(engineCreateJointEnvObject)},
      {"void applyAllCubeUVs(vectorN& in)", asFUNCTION(engineApplyAllCubeUVs)},
      {"void renderBakedTrails(int,float,float,float,float)", asFUNCTION(engineRenderBakedTrails)},
      {"void setTrailVelocity(vector3& in)", asFUNCTION(engineSetTrailVelocity)},
      {"void setTrailYRot(vector3& in,float)", asFUNCTION(engineSetTrailYRot)},
  };
  // The type name must be spelled as it was given to registerHandleType above, or the methods
  // would be declared on a type the engine does not know.
  registerHandleMethods(engine, "physicEngine", engineMethods);

  // getPosition is the only method in these tables that returns a value. The flags
  // setGravityEnable and setInvisible take an int in script.
  const ScriptFunction objectMethods[] = {
      {"void addBoxGeometry(vector3& in,vector3& in)", asFUNCTION(objectAddBoxGeometry)},
      {"void addSphereGeometry(vector3& in,float)", asFUNCTION(objectAddSphereGeometry)},
      {"void setMass(float)", asFUNCTION(objectSetMass)},
      {"void setInertiaTensorBoxAndMass(vector3&in,float)",
       asFUNCTION(objectSetInertiaTensorBoxAndMass)},
      {"void setVelocity(vector3& in)", asFUNCTION(objectSetVelocity)},
      {"void setAngularMomentum(vector3& in)", asFUNCTION(objectSetAngularMomentum)},
      {"void setRotation(quaternion& in)", asFUNCTION(objectSetRotation)},
      {"void setMeshDisplayTransform(matrix4& in)", asFUNCTION(objectSetMeshDisplayTransform)},
      {"void setForce(vector3& in)", asFUNCTION(objectSetForce)},
      {"void setTorque(vector3& in)", asFUNCTION(objectSetTorque)},
      {"void applyImpulse(vector3& in)", asFUNCTION(objectApplyImpulse)},
      {"void applyImpulseToPoint(vector3& in,vector3& in)", asFUNCTION(objectApplyImpulseToPoint)},
      {"void applyTwist(vector3& in)", asFUNCTION(objectApplyTwist)},
      {"void setGravityEnable(int)", asFUNCTION(objectSetGravityEnable)},
      {"void setBaseTexture(texture& in)", asFUNCTION(objectSetBaseTexture)},
      {"void setCustomEffect(effect& in)", asFUNCTION(objectSetCustomEffect)},
      {"void changeCubeFacetTexture(int,texture& in)", asFUNCTION(objectChangeCubeFacetTexture)},
      {"void changeCubeFacetTextureMatrix(int,matrix4& in)",
       asFUNCTION(objectChangeCubeFacetTextureMatrix)},
      {"void changeCubeUVs(vectorN& in,int)", asFUNCTION(objectChangeCubeUVs)},
      {"void setInvisible(int)", asFUNCTION(objectSetInvisible)},
      {"void setPosition(vector3& in)", asFUNCTION(objectSetPosition)},
      {"vector3 getPosition()", asFUNCTION(objectGetPosition)},
  };
  registerHandleMethods(engine, "physObject", objectMethods);

  // physEnvObject and physJoint each get a single method.
  const ScriptFunction envMethods[] = {
      {"void setPosition(vector3& in)", asFUNCTION(envObjectSetPosition)}};
  registerHandleMethods(engine, "physEnvObject", envMethods);
  const ScriptFunction jointMethods[] = {{"void setLength(float)", asFUNCTION(jointSetLength)}};
  registerHandleMethods(engine, "physJoint", jointMethods);
}

// The array's element type is given both as the C++ handle type and by its script name, and that
// name has to match the one registerPhysics gave physObject.
void registerPhysicsArray(asIScriptEngine* engine) {
  registerHandleArray<PhysObjectHandle>(engine, "arrayPhysObj", "physObject");
}
