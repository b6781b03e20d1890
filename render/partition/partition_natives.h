// The natives behind the script type `bsp`: building over a point list, the nearest point to a
// position, and the display of the splitting planes down to a position.  The handle is the
// first argument, as the script engine passes it.
#pragma once

#include <vector>

#include "render/geometry/vertex_layouts.h"
#include "render/partition/partition_handle.h"
#include "scriptlib/math_types.h"

BspHandle createSpacePartitionForNodes(const vectorN& points);
// −1 for an empty handle or a partition of no points.
int bspGetClosestPoint(BspHandle* self, vector3 position);
void bspRenderBoxTo(BspHandle* self, vector3 position);

// The six vertices per splitting node on the way to the position (see bspRenderBoxTo).
std::vector<ColoredTexturedVertex> splittingPlaneQuads(const BSPProxy& tree,
                                                       const D3DXVECTOR3& position);
