// The window system's font objects, as far as extruded text needs them: a device context of the
// player window into which a font is selected, and fonts created by face name.
//
// A face name is looked up with fontconfig the way the window system maps a logical font: the
// best match it offers for the family (its own default face when nothing is called that), at
// the weight and slant asked for.  The other CreateFontW arguments are kept and not used.
//
// Use (the steps of a text mesh):
//   HDC dc = GetDC(window);
//   HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
//                            OUT_TT_ONLY_PRECIS, 0, ANTIALIASED_QUALITY, 0, L"DejaVu Sans");
//   HGDIOBJ previous = SelectObject(dc, font);
//   D3DXCreateTextW(device, dc, L"Quill", 0.001f, 0.2f, &mesh, nullptr, nullptr);
//   SelectObject(dc, previous);  ReleaseDC(window, dc);  DeleteObject(font);
#pragma once

#include <string>

#include "platform/gfx/d3d9_types.h"
#include "platform/shell/window_handle.h"

struct GdiObject;
using HGDIOBJ = GdiObject*;
using HFONT = GdiObject*;
struct DeviceContext;
using HDC = DeviceContext*;

constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1, OUT_TT_ONLY_PRECIS = 7, ANTIALIASED_QUALITY = 4;

// Null when fontconfig offers no face file for the name.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const wchar_t* faceName);
BOOL DeleteObject(HGDIOBJ object);

// A context of any window (or of none); it starts with no font selected.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Returns the object selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

namespace gdi {

// The face file and index behind a font object (empty path for null).
struct FaceFile {
  std::string path;
  int index = 0;
};
FaceFile faceFileOf(HFONT font);
HFONT selectedFont(HDC dc);

}  // namespace gdi
