// The PRT computation of one entry: simulation of its mesh (with a blocker) by the platform's
// engine, compression, and the PRT-layout clone that carries each vertex's cluster and weights.
// A failing step leaves the entry without PRT data; nothing is reported.
#pragma once

#include "render/prt/prt_handle.h"

// The clone of the mesh in the 132-byte PRT layout, or empty.  Cached per source mesh; a source
// whose cached clone already carries an entry's weights gets a clone of its own.
PrtMeshHandle prtLayoutClone(ID3DXMesh* source);

// Simulates `mesh` with the entry's settings; `blocker` may be null.
void computePRT(PRTData& entry, ID3DXMesh* mesh, ID3DXMesh* blocker);

// The preparation step for a pool entry: loads its mesh and blocker files from the active
// store and computes; false when the mesh file cannot be loaded.
bool preparePrtPoolEntry(PRTData& entry);
