// The handle the script type `bsp` holds: empty by default, set by
// createSpacePartitionForNodes.
#pragma once

#include "render/partition/bsp_tree.h"
#include "store/rw_smart_pointer.h"

using BspHandle = RwSmartPointer<BSPProxy, DeleteDestruct, TypeNameFunctor>;
