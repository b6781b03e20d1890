/*
 * Defines the player's process-wide values with their start-up defaults; the store and device
 * pointers stay null until set.
 */
#include "core/process_state.h"

VideoSettings videoSettings;
int32_t screenWidth = 800;
int32_t screenHeight = 600;
RwDatabase* activeStore = nullptr;
IDirect3DDevice9* device = nullptr;
bool clockRestartRequested = false;
bool endRequested = false;
int32_t reduceLodQuality = 0;
int32_t pixelShaderQuality = 0;
