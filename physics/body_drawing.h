// How `step` draws a simulation's bodies: meshes under their display transform, cubes with
// their facet textures, texture matrices and corner coordinates, sprites facing the camera (sorted back to front when asked), each
// through the body's custom effect or the simulation's render effect when one is set, and the
// collision shapes as white lines in the debug display; environment bodies with their meshes.
// Trails of recorded motion too.
//
// Everything is drawn under the world transform current when `step` is called (the scene's),
// which is left as it was found; texture stage 0 is cleared first.
#pragma once

#include <vector>

#include "physics/tokamak_simulation.h"

void drawPhysicsBodies(TokamakSimulation& simulation,
                       const std::vector<TokamakSimulation::PosedBody>& posed);

// A line strip through `points` (oldest first), white, its alpha rising from 0 at the oldest
// point to `alpha` at the newest.
void drawPhysicsTrail(const std::vector<D3DXVECTOR3>& points, float alpha);
