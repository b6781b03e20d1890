// Loading a script's text file through the data store (see script_text_file.h).
#include "scriptlib/script_text_file.h"

#include "core/process_state.h"
#include "store/rw_database.h"

bool loadScriptText(const std::string& name, RwTextHandle& text) {
  RwDataHandler_Text handler;
  RwTextHandle loaded;
  std::string missing;
  if (!activeStore->load(name, handler, loaded, LOAD_UNIQUE, missing) || !missing.empty() ||
      !loaded) {
    return false;
  }
  text = loaded;
  return true;
}
