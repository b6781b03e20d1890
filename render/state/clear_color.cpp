// Storage of the demo's clear colour (see clear_color.h).
#include "render/state/clear_color.h"

ClearColor demoClearColor;
