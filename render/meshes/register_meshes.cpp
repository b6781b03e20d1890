// The script declarations of the mesh interface.
#include "render/meshes/register_meshes.h"

#include <angelscript.h>

#include "render/meshes/mesh_methods.h"
#include "render/meshes/mesh_natives.h"
#include "scriptlib/handle_array.h"
#include "scriptlib/handle_registration.h"
#include "scriptlib/registration_tables.h"

void registerMeshes(asIScriptEngine* engine) {
  registerHandleType<MeshHandle>(engine, "mesh", "mesh &opAssign(const mesh &in)");

  const ScriptFunction functions[] = {
      {"mesh createMeshFromFile(string)", asFUNCTION(createMeshFromFile)},
      {"mesh createEditableMeshFromFile(string)", asFUNCTION(createEditableMeshFromFile)},
      {"mesh createMeshFromFile_withTangents(string)", asFUNCTION(createMeshFromFile_withTangents)},
      {"mesh createMeshFromFile_withBinormals(string)", asFUNCTION(createMeshFromFile_withBinormals)},
      {"mesh createMeshFromFile_uniqueInstance(string,int)",
       asFUNCTION(createMeshFromFile_uniqueInstance)},
      {"mesh createTeapot()", asFUNCTION(createTeapot)},
      {"mesh createText(string &in,string &in,float &in)", asFUNCTION(createText)},
      {"mesh createMesh_GetFontLetter(string &in,string &in)", asFUNCTION(createMesh_GetFontLetter)},
  };
  registerFunctions(engine, functions);

  // The natives take the handle as their first argument.  Outputs an accessor may leave
  // unwritten (a mesh not locked, a vertex outside it) are taken &inout, so the script's
  // variable keeps its value instead of the engine's uninitialised temporary.
  const ScriptFunction methods[] = {
      {"void draw()", asFUNCTION(meshDraw)},
      {"void lockVertex()", asFUNCTION(meshLockVertex)},
      {"int getNumVertices()", asFUNCTION(meshGetNumVertices)},
      {"void getVertexData(vectorN &inout)", asFUNCTION(meshGetVertexData)},
      {"void getVertex(int &in,vector3 &inout)", asFUNCTION(meshGetVertex)},
      {"void getNormal(int &in,vector3 &inout)", asFUNCTION(meshGetNormal)},
      {"void setVertex(int &in,vector3 &in)", asFUNCTION(meshSetVertex)},
      {"void setUV(int &in,float &in,float &in)", asFUNCTION(meshSetUV)},
      {"void releaseVertex(int)", asFUNCTION(meshReleaseVertex)},
      {"void updateSphereEnvMap(int)", asFUNCTION(meshUpdateSphereEnvMap)},
      {"void radialDeform(float,float,float,float,float)", asFUNCTION(meshRadialDeform)},
      {"void getVertices(vectorN &inout)", asFUNCTION(meshGetVertices)},
  };
  registerHandleMethods(engine, "mesh", methods);
}

void registerMeshArray(asIScriptEngine* engine) {
  registerHandleArray<MeshHandle>(engine, "arrayMesh", "mesh");
}
