// The scripts' constructors of `vertexBuffer`: a textured quad in 3D and on screen, the unit
// cube, the grid plane (flat or deformed by a scriplet function) and the axis cross, and the
// one textured quad the sprite drawers share.  Each constructor writes its vertices once
// into a new write-only device buffer and returns a new unnamed handle.
#pragma once

#include <string>

#include "render/geometry/geometry_handle.h"

VertexBufferHandle createTexturedQuad();
VertexBufferHandle createTexturedQuad2D(int x, int y, int width, int height);
VertexBufferHandle createTexturedCube();
VertexBufferHandle createMeshPlane(int columns, int rows);
VertexBufferHandle createMeshPlaneDeformed(int columns, int rows, const std::string& scripletName,
                                           const std::string& functionName);
VertexBufferHandle createAxis();

// The quad of createTexturedQuad(), made on first use on the process-wide device and kept for
// the run (made again if the device is replaced).
const VertexBufferHandle& sharedTexturedQuad();
