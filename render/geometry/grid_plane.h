// The grid plane behind createMeshPlaneDeformed: the displacement a scriplet function writes,
// and the triangle-strip vertices with their normals.
//
// Displacement layout: 3 floats (x, y, z) per grid point, rows after each other, so grid point
// (c, r), 0 ≤ c ≤ columns, 0 ≤ r ≤ rows, is at index 3·(r·(columns + 1) + c).  The function is
// called as `void f(int columns + 1, int rows + 1, vectorN &array)`.
#pragma once

#include <string>
#include <vector>

#include "render/geometry/vertex_layouts.h"

// 3·(columns + 1)·(rows + 1) floats, zero unless the named function of the named scriplet
// writes them (an empty function name calls nothing).  Values the function leaves out (by
// shrinking the array) count as 0.
std::vector<float> gridDisplacement(int columns, int rows, const std::string& scripletName,
                                    const std::string& functionName);

// `rows` strips of 2·(columns + 1) vertices each, alternating grid points (c, r) and (c, r + 1).
std::vector<LitTexturedVertex> gridPlaneVertices(int columns, int rows,
                                                 const std::vector<float>& displacement);
