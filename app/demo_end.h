// Whether a demo can end by itself: every scene has an end time, or a scriplet calls
// endDemo().  `quill --check` notes a demo that runs on for ever; `quill --bake` refuses to
// play one without a length.
#pragma once

#include <string>

class Demo;
class ScriptManager;

// True when some scriplet's text calls endDemo() (whether the call is ever reached is the
// script's business).
bool scripletsCallEndDemo(const ScriptManager& manager);

// The name of a scene that never ends (its end time is below 0), or empty when all end.
std::string endlessScene(const Demo& demo);
