// Font objects and device contexts over fontconfig (see gdi_fonts.h).
#include "platform/mesh/gdi_fonts.h"

#include <fontconfig/fontconfig.h>

// The font object behind both HFONT and HGDIOBJ; it holds only the face file and face index that
// fontconfig matched, so DeleteObject on a font frees just this record.
struct GdiObject {
  gdi::FaceFile face;
};

// A context only remembers which object is selected; it does not own that object, so ReleaseDC
// leaves a selected font alive and DeleteObject stays the caller's job.
struct DeviceContext {
  HGDIOBJ selected = nullptr;
};

namespace {

// Face names arrive as wide text; fontconfig wants UTF-8.
std::string utf8(const wchar_t* text) {
  // Each wchar_t is taken as one code point and encoded in one to four bytes by its range, e.g.
  // U+00E9 is below 0x800 and gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9; a null pointer gives an
  // empty string.
  std::string out;
  for (; text && *text; ++text) {
    const uint32_t c = uint32_t(*text);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const wchar_t* faceName) {
  // A fontconfig that fails to initialise yields no font rather than an unmatched pattern.
  if (!FcInit()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  const std::string family = utf8(faceName);
  // With no family in the pattern the match falls back to fontconfig's default face.
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Windows weights are on the OpenType 100 to 900 scale, so they are converted to fontconfig's
  // own scale; zero or a negative weight means FW_NORMAL.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // Configuration and default substitution must run on the pattern before FcFontMatch, in this
  // order, for fontconfig to fill in the properties it compares.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  HFONT font = nullptr;
  // The file string points into `match`, so it is copied into the std::string here, before `match`
  // is destroyed below.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // A match without an index keeps face index 0.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    font = new GdiObject{{reinterpret_cast<const char*>(file), index}};
  }
  FcPatternDestroy(match);
  return font;
}

BOOL DeleteObject(HGDIOBJ object) {
  delete object;
  // Deleting null is a no-op, and null reports FALSE.
  return object != nullptr;
}

// The window is ignored; every call makes a fresh context that ReleaseDC must delete.
HDC GetDC(HWND) { return new DeviceContext; }

int ReleaseDC(HWND, HDC dc) {
  delete dc;
  return dc != nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // A null context selects nothing and reports no previous object.
  if (!dc) return nullptr;
  HGDIOBJ previous = dc->selected;
  dc->selected = object;
  return previous;
}

namespace gdi {

// A null font gives an empty path with index 0.
FaceFile faceFileOf(HFONT font) { return font ? font->face : FaceFile{}; }
HFONT selectedFont(HDC dc) { return dc ? dc->selected : nullptr; }

}  // namespace gdi
