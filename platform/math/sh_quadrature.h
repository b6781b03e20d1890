// A quadrature over the unit sphere, exact for polynomials in x, y, z up to degree 19: the
// double-precision integrals behind the SH product and rotation tables.
#pragma once

#include <functional>

namespace sh {

// Calls visit(x, y, z, weight) for every node; the weights sum to 4 pi.
void forEachSpherePoint(const std::function<void(double, double, double, double)>& visit);

}  // namespace sh
