// The reader of one PRT pool entry of the demo description: the files and simulation settings
// of one PRT-lit mesh, read into the PRT part's record; the description reader stores it in the
// PRT part's pool (render/prt/prt_handle.h) and the preparation step computes it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "render/prt/prt_handle.h"

// Reads one entry's layout that follows its pool key.  `fileFolder` (the declaring include's
// folder, empty at top level) is put in front of the three file names.
void readPrtPoolEntry(std::istream& in, int32_t version, const std::string& fileFolder,
                      PRTData& entry);
