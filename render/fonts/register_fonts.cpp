/*
 * Registers with AngelScript the value type `font` backed by FontHandle, its constructor,
 * destructor and assignment, the global createFontFromFile, and the five drawing methods. The type
 * is registered first because the behaviours and methods name it.
 */
#include "render/fonts/register_fonts.h"

#include <angelscript.h>

#include <new>

#include "render/fonts/font_loader.h"
#include "render/fonts/font_natives.h"
#include "scriptlib/registration_tables.h"

namespace {

// The engine supplies raw memory of sizeof(FontHandle), so the handle is built in place.
void constructFont(void* memory) { new (memory) FontHandle(); }
void destructFont(FontHandle* handle) { handle->~FontHandle(); }
// Returns the object itself because the script declaration of opAssign returns a reference.
FontHandle& assignFont(const FontHandle& other, FontHandle* self) {
  self->assign(other);
  return *self;
}

}  // namespace

void registerFonts(asIScriptEngine* engine) {
  // asGetTypeTraits derives the value-type flags from FontHandle's own constructors, destructor
  // and assignment.
  requireRegistered(engine->RegisterObjectType("font", sizeof(FontHandle),
                                               asOBJ_VALUE | asGetTypeTraits<FontHandle>()),
                    "font");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructFont)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructFont)}};
  registerBehaviours(engine, "font", behaviours);

  const ScriptFunction functions[] = {
      {"font createFontFromFile(string)", asFUNCTION(createFontFromFile)}};
  registerFunctions(engine, functions);

  // Each native takes the script arguments in declared order and the object last as `self`; `&in`
  // parameters arrive as const references.
  const ScriptFunction methods[] = {
      {"font &opAssign(const font &in)", asFUNCTION(assignFont)},
      {"void drawCharacter(vector3 &in,float,string &in)", asFUNCTION(fontDrawCharacter)},
      {"void drawString(vector3 &in,float,string &in)", asFUNCTION(fontDrawString)},
      {"void drawStringFixed(vector3 &in,float,float,float,string &in)",
       asFUNCTION(fontDrawStringFixed)},
      {"void drawTextBlock(vector3 &in,vector3 &in,vector3 &in,float,float,float,string &in)",
       asFUNCTION(fontDrawTextBlock)},
      {"void drawStringCircle(vector3 &in,float,float,float,string &in)",
       asFUNCTION(fontDrawStringCircle)}};
  registerMethods(engine, "font", methods);
}
