// The text files scripts read (vectorN data, loadStringFromFile): a private zero-terminated
// copy of the named file of the active data store.
#pragma once

#include <string>

#include "store/rw_smart_pointer.h"

// True with `text` holding the file's text; false, `text` untouched, when the store cannot
// load it.
bool loadScriptText(const std::string& name, RwTextHandle& text);
