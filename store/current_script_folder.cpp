// The one process-wide `currentScriptFolder`, empty until the script host sets it.
#include "store/current_script_folder.h"

std::string currentScriptFolder;
