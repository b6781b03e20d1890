// Extruded text: glyph outlines from FreeType, flattened to polygons, caps triangulated by the
// GLU tessellator (non-zero winding, as outline fonts fill), sides extruded along z (see
// d3dx_shapes.h for the placement and units).
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/math/d3dx_math.h"
#include "platform/mesh/d3dx_shapes.h"

namespace {

// Used in place of a zero or negative deviation argument; it is in em units, so curves may stray
// from their flattened lines by a thousandth of the font's em square.
constexpr float kDefaultDeviation = 0.001f;
// Caps the recursion of quadratic and cubic, so one curve segment yields at most 2^16 line
// segments however small the deviation.
constexpr int kMaxSubdivision = 16;

using Contour = std::vector<D3DXVECTOR2>;

// ---- outlines to polygons -------------------------------------------------------------------

struct Flattener {
  // Set to 1 / units_per_EM, so in a font of 2048 units per em a coordinate of 2048 becomes 1.0.
  float scale;      // font units to em units
  float deviation;  // em units
  // Where the current glyph's origin sits; D3DXCreateTextW moves x by each glyph's advance and
  // leaves y at 0, so all glyphs share one baseline.
  D3DXVECTOR2 offset;
  // One contour per move_to; lineTo appends to the back one, so a moveTo must come before any
  // other callback.
  std::vector<Contour> contours;
  // The last point added; FreeType passes only a curve's control and end points, so the curve's
  // start is taken from here.
  D3DXVECTOR2 pen{0, 0};

  // Font units scaled to em units, then shifted by the current glyph's offset: with 1000 units per
  // em and offset.x 0.6, x = 500 gives 1.1.
  D3DXVECTOR2 point(const FT_Vector* v) const {
    return {float(v->x) * scale + offset.x, float(v->y) * scale + offset.y};
  }
  void lineTo(const D3DXVECTOR2& p) {
    // A point equal to the previous one is not stored, so zero-length edges reach neither the
    // tessellator nor the side normals; the pen still moves.
    if (contours.back().empty() || contours.back().back() != p) contours.back().push_back(p);
    pen = p;
  }

  // Distance from p to the line through a and b, as the cross product over the chord length: p
  // (1,1), a (0,0), b (2,0) gives |2*1 - 0*1| / 2 = 1. A chord of zero length gives the distance
  // from a instead.
  static float distanceToChord(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
    const D3DXVECTOR2 chord = b - a, d = p - a;
    const float length = std::sqrt(chord.x * chord.x + chord.y * chord.y);
    if (length == 0) return std::sqrt(d.x * d.x + d.y * d.y);
    return std::fabs(chord.x * d.y - chord.y * d.x) / length;
  }

  // Only end points are appended; a is already the contour's last point. A curve too far from its
  // chord is split in halves at t = 0.5 until each half is close enough or the depth cap is
  // reached.
  void quadratic(const D3DXVECTOR2& a, const D3DXVECTOR2& c, const D3DXVECTOR2& b, int depth) {
    // A quadratic strays from its chord by half its control point's distance.
    if (depth >= kMaxSubdivision || distanceToChord(c, a, b) * 0.5f <= deviation) {
      lineTo(b);
      return;
    }
    // De Casteljau midpoints: for a (0,0), c (1,2), b (2,0), ac = (0.5,1), cb = (1.5,1) and mid =
    // (1,1), the curve's own point at t = 0.5, one unit from the chord, as the half-distance test
    // above estimates.
    const D3DXVECTOR2 ac = (a + c) * 0.5f, cb = (c + b) * 0.5f, mid = (ac + cb) * 0.5f;
    quadratic(a, ac, mid, depth + 1);
    quadratic(mid, cb, b, depth + 1);
  }

  // Same scheme as quadratic, with the larger of the two control points' distances to the chord
  // scaled by 3/4 as the test.
  void cubic(const D3DXVECTOR2& a, const D3DXVECTOR2& c1, const D3DXVECTOR2& c2,
             const D3DXVECTOR2& b, int depth) {
    // A cubic strays from its chord by at most 3/4 of its control points' distance.
    const float stray = std::max(distanceToChord(c1, a, b), distanceToChord(c2, a, b)) * 0.75f;
    if (depth >= kMaxSubdivision || stray <= deviation) {
      lineTo(b);
      return;
    }
    const D3DXVECTOR2 ab = (a + c1) * 0.5f, bc = (c1 + c2) * 0.5f, cd = (c2 + b) * 0.5f;
    // mid is the curve's point at t = 0.5; (a, ab, abc, mid) and (mid, bcd, cd, b) are the control
    // polygons of the two halves.
    const D3DXVECTOR2 abc = (ab + bc) * 0.5f, bcd = (bc + cd) * 0.5f, mid = (abc + bcd) * 0.5f;
    cubic(a, ab, abc, mid, depth + 1);
    cubic(mid, bcd, cd, b, depth + 1);
  }

  // The four static callbacks recover the Flattener from FreeType's user pointer; returning 0 lets
  // FT_Outline_Decompose go on, as a non-zero value would stop it.
  static int moveTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    self->contours.emplace_back();
    self->lineTo(self->point(to));
    return 0;
  }
  static int lineToCallback(const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    self->lineTo(self->point(to));
    return 0;
  }
  static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    // The conic starts at the pen, the end of whatever the contour last added.
    self->quadratic(self->pen, self->point(control), self->point(to), 0);
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* self = static_cast<Flattener*>(user);
    self->cubic(self->pen, self->point(c1), self->point(c2), self->point(to), 0);
    return 0;
  }
};

// Closed polygons without their repeated closing point; contours of fewer than three points
// enclose nothing and are dropped.
void closeContours(std::vector<Contour>& contours) {
  // A contour whose last point repeats its first loses that point, so a square given as five
  // points becomes four and no zero-length closing edge remains.
  std::vector<Contour> kept;
  for (Contour& c : contours) {
    if (c.size() > 1 && c.front() == c.back()) c.pop_back();
    if (c.size() >= 3) kept.push_back(std::move(c));
  }
  contours = std::move(kept);
}

// ---- caps -----------------------------------------------------------------------------------

struct Tessellation {
  std::vector<D3DXVECTOR2> points;  // the contours' points, then points made at crossings
  std::vector<DWORD> triangles;
  bool failed = false;

  // Vertex numbers travel through GLU as pointers; adding 1 keeps number 0 from becoming a null
  // pointer, and untag subtracts it again.
  static void* tag(size_t index) { return reinterpret_cast<void*>(uintptr_t(index + 1)); }
  static DWORD untag(void* data) { return DWORD(reinterpret_cast<uintptr_t>(data) - 1); }

  // The primitive type is ignored: with an edge-flag callback registered GLU emits only separate
  // triangles, so every three vertex calls form one triangle.
  static void GLAPIENTRY begin(GLenum, void*) {}
  static void GLAPIENTRY edgeFlag(GLboolean, void*) {}  // asking for it forces plain triangles
  static void GLAPIENTRY vertex(void* data, void* user) {
    static_cast<Tessellation*>(user)->triangles.push_back(untag(data));
  }
  // Where edges cross, GLU asks for a new vertex; only its position is kept, appended after the
  // contour points, and its tagged number is handed back so later vertex calls can name it.
  static void GLAPIENTRY combine(GLdouble coords[3], void*[4], GLfloat[4], void** out,
                                 void* user) {
    auto* self = static_cast<Tessellation*>(user);
    self->points.push_back({float(coords[0]), float(coords[1])});
    *out = tag(self->points.size() - 1);
  }
  // Any GLU error marks the result, and tessellate then returns false.
  static void GLAPIENTRY error(GLenum, void* user) { static_cast<Tessellation*>(user)->failed = true; }
};

// result must start empty: tags count from 0 over the points appended here, so earlier points
// would shift every number.
bool tessellate(const std::vector<Contour>& contours, Tessellation& result) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) return false;
  using Callback = void(GLAPIENTRY*)();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&Tessellation::begin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&Tessellation::edgeFlag));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&Tessellation::vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&Tessellation::combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&Tessellation::error));
  // Non-zero winding fills wherever any contour encloses a point, so overlapping glyphs merge
  // instead of cancelling and contour direction does not matter for the fill.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  // Giving the normal fixes the projection plane to xy rather than letting GLU estimate it from
  // the points.
  gluTessNormal(tess, 0, 0, 1);

  std::vector<GLdouble> coords;
  for (const Contour& c : contours) {
    for (const D3DXVECTOR2& p : c) {
      result.points.push_back(p);
    }
  }
  // All coordinates are written before the first gluTessVertex, because GLU keeps these pointers
  // until gluTessEndPolygon and a later reallocation would move them.
  coords.reserve(result.points.size() * 3);
  for (const D3DXVECTOR2& p : result.points) coords.insert(coords.end(), {p.x, p.y, 0.0});

  gluTessBeginPolygon(tess, &result);
  size_t next = 0;
  for (const Contour& c : contours) {
    gluTessBeginContour(tess);
    // next runs on across contours, matching the order in which their points were appended to
    // result.points.
    for (size_t i = 0; i < c.size(); ++i, ++next)
      gluTessVertex(tess, &coords[next * 3], Tessellation::tag(next));
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  // Drops any trailing indices that do not make a whole triangle.
  result.triangles.resize(result.triangles.size() / 3 * 3);
  return !result.failed;
}

// ---- the mesh -------------------------------------------------------------------------------

struct Vertex {
  D3DXVECTOR3 position, normal;
};

// Caps and sides get separate vertices, each with the normal of its own face, so edges between
// faces stay hard.
struct TextGeometry {
  std::vector<Vertex> vertices;
  std::vector<DWORD> triangles;

  // Adds a triangle turned so that it is clockwise seen from the side its normal faces.
  void triangle(DWORD a, DWORD b, DWORD c, const D3DXVECTOR3& outward) {
    // The face normal from the cross product decides the winding: for a (0,0,0), b (1,0,0), c
    // (0,1,0) it is (0,0,1), so with outward (0,0,-1) the dot is -1 and a, c, b is stored.
    const D3DXVECTOR3 e1 = vertices[b].position - vertices[a].position;
    const D3DXVECTOR3 e2 = vertices[c].position - vertices[a].position;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    if (D3DXVec3Dot(&n, &outward) >= 0) triangles.insert(triangles.end(), {a, b, c});
    else triangles.insert(triangles.end(), {a, c, b});
  }

  // Copies every tessellation point, crossings included, to depth z and offsets the cap's indices
  // by the vertices already present; D3DXCreateTextW calls it once per cap.
  void cap(const Tessellation& t, float z, const D3DXVECTOR3& normal) {
    const DWORD base = DWORD(vertices.size());
    for (const D3DXVECTOR2& p : t.points) vertices.push_back({{p.x, p.y, z}, normal});
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3)
      triangle(base + t.triangles[i], base + t.triangles[i + 1], base + t.triangles[i + 2], normal);
  }

  // One quad per contour edge; `outwardSign` turns the edge's left normal outwards.
  void sides(const std::vector<Contour>& contours, float front, float back, float outwardSign) {
    // Each edge, the closing edge from the last point to the first included, gets four vertices of
    // its own so that its normal is not shared with neighbouring edges.
    for (const Contour& c : contours) {
      for (size_t i = 0; i < c.size(); ++i) {
        const D3DXVECTOR2 a = c[i], b = c[(i + 1) % c.size()];
        // (-dy, dx) is the edge's left normal: the edge (0,0) to (1,0) gives (0,1), and an
        // outwardSign of -1 turns it to (0,-1).
        D3DXVECTOR3 normal(-(b.y - a.y) * outwardSign, (b.x - a.x) * outwardSign, 0);
        if (D3DXVec3LengthSq(&normal) == 0) continue;
        D3DXVec3Normalize(&normal, &normal);
        const DWORD base = DWORD(vertices.size());
        // The quad runs a front, b front, b back, a back; the two triangles fan from a front.
        vertices.push_back({{a.x, a.y, front}, normal});
        vertices.push_back({{b.x, b.y, front}, normal});
        vertices.push_back({{b.x, b.y, back}, normal});
        vertices.push_back({{a.x, a.y, back}, normal});
        triangle(base, base + 1, base + 2, normal);
        triangle(base, base + 2, base + 3, normal);
      }
    }
  }
};

// Twice the signed area of all contours: positive when outer contours run counter-clockwise.
float signedArea(const std::vector<Contour>& contours) {
  // Shoelace sum over every contour, so holes wound the other way subtract; the square (0,0),
  // (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2.
  float area = 0;
  for (const Contour& c : contours)
    for (size_t i = 0; i < c.size(); ++i) {
      const D3DXVECTOR2 a = c[i], b = c[(i + 1) % c.size()];
      area += a.x * b.y - b.x * a.y;
    }
  return area;
}

HRESULT makeMesh(const TextGeometry& g, IDirect3DDevice9* device, ID3DXMesh** mesh) {
  const DWORD vertexCount = DWORD(g.vertices.size());
  // 16-bit indices reach vertex number 0xFFFF, so up to 0x10000 vertices fit and only more need
  // 32-bit indices.
  const DWORD options = D3DXMESH_MANAGED | (vertexCount > 0x10000 ? D3DXMESH_32BIT : 0);
  HRESULT result = D3DXCreateMeshFVF(DWORD(g.triangles.size() / 3), vertexCount, options,
                                     D3DFVF_XYZ | D3DFVF_NORMAL, device, mesh);
  if (result != D3D_OK) return result;
  void* data = nullptr;
  (*mesh)->LockVertexBuffer(0, &data);
  // Vertex is a position then a normal, the layout of D3DFVF_XYZ | D3DFVF_NORMAL, so the whole
  // array is copied at once.
  std::memcpy(data, g.vertices.data(), g.vertices.size() * sizeof(Vertex));
  (*mesh)->UnlockVertexBuffer();
  (*mesh)->LockIndexBuffer(0, &data);
  for (size_t i = 0; i < g.triangles.size(); ++i) {
    // Index width follows the choice made for options above.
    if (options & D3DXMESH_32BIT) static_cast<DWORD*>(data)[i] = g.triangles[i];
    else static_cast<WORD*>(data)[i] = WORD(g.triangles[i]);
  }
  (*mesh)->UnlockIndexBuffer();
  return D3D_OK;
}

// Owns the FreeType handles so every return of D3DXCreateTextW releases them, the face before the
// library.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

}  // namespace

HRESULT D3DXCreateTextW(IDirect3DDevice9* device, HDC hdc, const wchar_t* text, float deviation,
                        float extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency,
                        GLYPHMETRICSFLOAT* glyphMetrics) {
  // The device, text and mesh pointers are required; adjacency and glyphMetrics are optional, and
  // adjacency is only ever set to null.
  if (!device || !text || !mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (adjacency) *adjacency = nullptr;
  const gdi::FaceFile file = gdi::faceFileOf(gdi::selectedFont(hdc));
  if (file.path.empty()) return E_FAIL;
  FreeTypeFace ft;
  // A face with zero units per em is rejected because scale divides by it.
  if (FT_Init_FreeType(&ft.library) != 0 ||
      FT_New_Face(ft.library, file.path.c_str(), file.index, &ft.face) != 0 ||
      ft.face->units_per_EM == 0)
    return E_FAIL;

  const float scale = 1.0f / float(ft.face->units_per_EM);
  // Fields in declaration order: scale, deviation, a zero offset and no contours; the pen starts
  // at its default.
  Flattener flattener{scale, deviation > 0 ? deviation : kDefaultDeviation, {0, 0}, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::moveTo;
  funcs.line_to = &Flattener::lineToCallback;
  funcs.conic_to = &Flattener::conicTo;
  funcs.cubic_to = &Flattener::cubicTo;
  for (size_t i = 0; text[i]; ++i) {
    const FT_UInt glyph = FT_Get_Char_Index(ft.face, FT_ULong(text[i]));
    // FT_LOAD_NO_SCALE gives outlines in font units, the units scale expects; a glyph that fails
    // to load is skipped without moving the offset.
    if (FT_Load_Glyph(ft.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
      continue;
    const FT_GlyphSlot slot = ft.face->glyph;
    // Glyphs that are not outlines add no contours but still advance the offset and fill their
    // metrics.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Decompose(&slot->outline, &funcs, &flattener);
    if (glyphMetrics) {
      const FT_Glyph_Metrics& m = slot->metrics;
      // glyphMetrics is indexed by character position, so it needs one entry for each character of
      // text; all values are in em units.
      glyphMetrics[i] = {float(m.width) * scale, float(m.height) * scale,
                         {float(m.horiBearingX) * scale, float(m.horiBearingY) * scale},
                         float(slot->advance.x) * scale, 0};
    }
    // Glyphs are placed by advance width alone, with no kerning.
    flattener.offset.x += float(slot->advance.x) * scale;
  }
  std::vector<Contour>& contours = flattener.contours;
  closeContours(contours);
  // Text with nothing to fill, such as only spaces, fails here.
  if (contours.empty()) return E_FAIL;

  Tessellation tessellation;
  if (!tessellate(contours, tessellation) || tessellation.triangles.empty()) return E_FAIL;
  // The text runs from z = 0 back to z = -extrusion; the front cap faces -z and the back cap faces
  // +z.
  const float front = -extrusion, back = 0;
  TextGeometry geometry;
  geometry.cap(tessellation, front, D3DXVECTOR3(0, 0, -1));
  geometry.cap(tessellation, back, D3DXVECTOR3(0, 0, 1));
  // The left normal of an edge points outwards when the filled area runs clockwise.
  geometry.sides(contours, front, back, signedArea(contours) > 0 ? -1.0f : 1.0f);
  return makeMesh(geometry, device, mesh);
}
