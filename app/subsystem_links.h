// The calls that start-up and the frame loop make into the timeline, the script host and the
// texture loader, gathered in one place so that wiring a subsystem in is a few lines in
// subsystem_links.cpp and nowhere else.
//
// Start-up: createScriptHostAndDemo() (steps 8 and 9), loadDemoDescription() (step 11),
// prepareDemo() (step 12).  Each frame: setDemoTime(), renderDemoFrame(), and
// demoSceneTime() when the music start asked for a clock restart.
#pragma once

#include <string>

#include "render/textures/texture_handle.h"

void createScriptHostAndDemo();
bool loadDemoDescription(const std::string& fileName);
void prepareDemo();

void setDemoTime(float seconds);
void renderDemoFrame();
float demoSceneTime();

// A missing or undecodable picture leaves the handle empty.
void loadLoaderTexture(const std::string& name, TextureHandle& handle);
