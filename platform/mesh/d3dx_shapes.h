// Meshes the helper library makes from nothing but arguments: the teapot, and extruded text in
// the font selected into a device context (gdi_fonts.h).
//
// Teapot: the classic teapot's 32 Bézier patches, each tessellated on a 9 x 9 grid and welded
// into one smooth mesh of 2081 vertices and 4032 faces (position and normal, one subset).  It
// stands on the y axis: y from -0.7875 (bottom) to 0.7875 (knob of the lid), the body of radius
// 1 around the y axis, the spout towards +x (to 1.7625), the handle towards -x (to -1.5).
//
// Text: one glyph after another along +x from the origin on the baseline y = 0, in em units
// (a capital is about 0.73 high in the usual faces); outlines flattened until no chord strays
// more than `deviation` from the curve (0 or less means 0.001); front cap facing -z at
// z = -extrusion, back cap at z = 0, sides with flat normals; one subset.  Characters without an
// outline (spaces) only advance.  Fails (E_FAIL, no mesh) when no font is selected, no face
// could be loaded, or the text has no outline at all.
#pragma once

#include "platform/mesh/d3dx_mesh.h"
#include "platform/mesh/gdi_fonts.h"

// Per-glyph metrics of D3DXCreateTextW, in the mesh's units.
struct GLYPHMETRICSFLOAT {
  float gmfBlackBoxX, gmfBlackBoxY;
  struct {
    float x, y;
  } gmfptGlyphOrigin;
  float gmfCellIncX, gmfCellIncY;
};

HRESULT D3DXCreateTeapot(IDirect3DDevice9* device, ID3DXMesh** mesh, ID3DXBuffer** adjacency);

// `glyphMetrics`, when given, receives one record per character of `text`.
HRESULT D3DXCreateTextW(IDirect3DDevice9* device, HDC hdc, const wchar_t* text, float deviation,
                        float extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency,
                        GLYPHMETRICSFLOAT* glyphMetrics);
