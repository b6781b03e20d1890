/*
 * Builds the deformed grid plane in two steps. gridDisplacement lets a scriplet function fill a
 * vectorN of per-point offsets and copies it into a float vector. gridPlaneVertices turns grid
 * coordinates plus those offsets into one triangle strip per row, then derives each strip's
 * normals from neighbouring positions. x and y are divided by columns and z by rows, so an
 * undisplaced plane spans x from 0 to 1 and y from 0 to rows/columns at z = 0.
 */
#include "render/geometry/grid_plane.h"

#include "platform/math/d3dx_math.h"
#include "script/script_manager.h"
#include "scriptlib/math_types.h"

namespace {

D3DXVECTOR3 position(const LitTexturedVertex& v) { return {v.x, v.y, v.z}; }

// normalize(a × b) into the vertex's normal.
void setNormal(LitTexturedVertex& vertex, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 cross, normal;
  D3DXVec3Cross(&cross, &a, &b);
  D3DXVec3Normalize(&normal, &cross);
  vertex.nx = normal.x, vertex.ny = normal.y, vertex.nz = normal.z;
}

// One strip's normals.  Each pair but the last looks ahead to the next pair; the last pair,
// which has none, looks back to the one before so that the grid's last column is lit too.
void setStripNormals(LitTexturedVertex* strip, int columns) {
  // Covers pairs 0 to columns − 1. k + 3 is at most 2·columns + 1, the strip's last vertex, so the
  // look-ahead never leaves the strip.
  for (int k = 0; k < 2 * columns; k += 2) {
    const D3DXVECTOR3 v0 = position(strip[k]), v1 = position(strip[k + 1]);
    const D3DXVECTOR3 v2 = position(strip[k + 2]), v3 = position(strip[k + 3]);
    setNormal(strip[k], v2 - v0, v1 - v0);
    setNormal(strip[k + 1], v2 - v1, v3 - v1);
  }
  const int last = 2 * columns;
  const D3DXVECTOR3 before0 = position(strip[last - 2]), before1 = position(strip[last - 1]);
  const D3DXVECTOR3 v0 = position(strip[last]), v1 = position(strip[last + 1]);
  // The last pair has no pair after it, so the step from the pair before stands in as the forward
  // direction, still passed first as in the loop.
  setNormal(strip[last], v0 - before0, v1 - v0);
  setNormal(strip[last + 1], v1 - before1, v1 - v0);
}

}  // namespace

std::vector<float> gridDisplacement(int columns, int rows, const std::string& scripletName,
                                    const std::string& functionName) {
  const int width = columns + 1, height = rows + 1;
  // width and height are point counts, not cell counts: columns 4 and rows 2 give 5 × 3 points and
  // 45 floats.
  vectorN array(3 * width * height);
  if (!functionName.empty()) {
    // Without a script manager the function is not called and the array is kept as created.
    if (ScriptManager* manager = ScriptManager::instance())
      callSceneFunctionWithObject(*manager, scripletName, functionName, width, height, &array);
  }
  std::vector<float> displacement(size_t(3) * width * height);
  // The copy goes element by element through get, so the result has 3·width·height entries
  // whatever size the function left the array.
  for (size_t i = 0; i < displacement.size(); ++i) displacement[i] = array.get(int(i));
  return displacement;
}

std::vector<LitTexturedVertex> gridPlaneVertices(int columns, int rows,
                                                 const std::vector<float>& displacement) {
  const int stripLength = 2 * (columns + 1);
  // Each of the rows strips holds stripLength vertices: columns 2 and rows 3 give strips of 6 and
  // 18 vertices in all.
  std::vector<LitTexturedVertex> vertices(size_t(stripLength) * rows);
  for (int r = 0; r < rows; ++r) {
    LitTexturedVertex* strip = &vertices[size_t(r) * stripLength];
    for (int c = 0; c <= columns; ++c) {
      for (int side = 0; side < 2; ++side) {
        const int row = r + side;
        // This is the row-major offset of grid point (c, row). Side 0 takes row r and side 1 takes
        // row r + 1, so the strip zigzags between two grid rows.
        const float* offset = &displacement[size_t(3) * (size_t(row) * (columns + 1) + c)];
        LitTexturedVertex& v = strip[2 * c + side];
        v.x = (float(c) + offset[0]) / float(columns);
        v.y = (float(row) + offset[1]) / float(columns);
        v.z = offset[2] / float(rows);
        v.color = kWhite;
        v.u = v.x;
        v.v = v.y;
      }
    }
    // The normals need every position of the strip, so they are set only after the column loop.
    setStripNormals(strip, columns);
  }
  return vertices;
}
