// The script declarations of the vertex buffers, billboards and lines.
#include "render/geometry/register_geometry.h"

#include <angelscript.h>

#include <new>

#include "render/geometry/billboards.h"
#include "render/geometry/screen_line.h"
#include "render/geometry/thick_line.h"
#include "render/geometry/vertex_buffer_builders.h"
#include "render/geometry/vertex_buffer_draw.h"
#include "scriptlib/handle_registration.h"

namespace {

// The handle is placement-constructed in the memory the script engine provides, so each new script
// `line` starts with a line object of its own rather than an empty handle.
void constructLine(void* memory) { new (memory) LineHandle(createLine()); }

}  // namespace

void registerVertexBuffers(asIScriptEngine* engine) {
  // The type has to be registered before the methods and functions below can name `vertexBuffer`
  // in their declarations.
  registerHandleType<VertexBufferHandle>(engine, "vertexBuffer",
                                         "vertexBuffer &opAssign(const vertexBuffer &in)");
  // Each native takes the handle pointer as its first argument. The declared parameters must match
  // the natives: draw2D takes float by value, and the others take `float &in` because their
  // natives take const float&.
  const ScriptFunction methods[] = {
      {"void draw()", asFUNCTION(vertexBufferDraw)},
      {"void drawSubset(int)", asFUNCTION(vertexBufferDrawSubset)},
      {"void draw2D(vector3 &in,float)", asFUNCTION(vertexBufferDraw2D)},
      {"void draw2DWithEffect(vector3 &in,float &in,effect &in)",
       asFUNCTION(vertexBufferDraw2DWithEffect)},
      {"void draw2DOffset(vector3 &in,float &in,vector3 &in)",
       asFUNCTION(vertexBufferDraw2DOffset)},
      {"void draw2DRotate(vector3 &in,float &in,float &in)", asFUNCTION(vertexBufferDraw2DRotate)},
      {"void draw2DUp(vector3 &in,float &in,vector3 &in)", asFUNCTION(vertexBufferDraw2DUp)},
      {"void draw2DRotateOffset(vector3 &in,float &in,float &in,vector3 &in)",
       asFUNCTION(vertexBufferDraw2DRotateOffset)}};
  registerHandleMethods(engine, "vertexBuffer", methods);

  // These are free functions. Each constructor returns a new vertexBuffer by value, and the
  // declarations rely on `vectorN`, `vector3`, `string` and `effect` already being registered.
  const ScriptFunction functions[] = {
      {"vertexBuffer createTexturedQuad()", asFUNCTION(createTexturedQuad)},
      {"vertexBuffer createTexturedQuad2D(int,int,int,int)", asFUNCTION(createTexturedQuad2D)},
      {"vertexBuffer createTexturedCube()", asFUNCTION(createTexturedCube)},
      {"vertexBuffer createMeshPlane(int,int)", asFUNCTION(createMeshPlane)},
      {"vertexBuffer createMeshPlaneDeformed(int,int,string &in,string &in)",
       asFUNCTION(createMeshPlaneDeformed)},
      {"vertexBuffer createAxis()", asFUNCTION(createAxis)},
      {"void drawBillboards(vectorN &in,float,int)", asFUNCTION(drawBillboards)},
      {"void drawBillboardsWithAngles(vectorN &in,vectorN &in,float,int)",
       asFUNCTION(drawBillboardsWithAngles)},
      {"void drawBillboardsSubTex(vectorN &in,int,vectorN &in,float,int)",
       asFUNCTION(drawBillboardsSubTex)},
      {"void drawBillboardsWithEffect(vectorN &in,float,int,effect &inout)",
       asFUNCTION(drawBillboardsWithEffect)},
      {"void drawCustomBillboard(vector3 &in,float,vector3 &in,vector3 &in,vector3 &in,vector3 &in)",
       asFUNCTION(drawCustomBillboard)},
      {"void drawCustomBillboardWithEffect(vector3 &in,float,vector3 &in,vector3 &in,vector3 &in,"
       "vector3 &in,effect &inout)",
       asFUNCTION(drawCustomBillboardWithEffect)},
      {"void setBillboardFudgeFactor(float,float)", asFUNCTION(setBillboardFudgeFactor)},
      {"void draw3DLine(vector3 &in,vector3 &in,float)", asFUNCTION(draw3DLine)}};
  registerFunctions(engine, functions);
}

void registerLines(asIScriptEngine* engine) {
  // `line` is registered with constructLine, which builds each new value around a fresh line
  // object; vertexBuffer is registered without such a function.
  registerHandleType<LineHandle>(engine, "line", "line &opAssign(const line &in)",
                                 asFUNCTION(constructLine));
  const ScriptFunction methods[] = {
      {"void draw(vector3 &in,vector3 &in,color &in,int)", asFUNCTION(lineDraw)}};
  registerHandleMethods(engine, "line", methods);
}
