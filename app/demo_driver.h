// The demo driver: the calls that start-up and the frame loop make into the timeline and the
// script host, gathered in one place, so how the player drives the demo is read (and changed)
// here alone.  It builds the one ScriptManager with the whole script interface.
//
// Start-up: createScriptHostAndDemo() (steps 8 and 9), loadDemoDescription() (step 11),
// prepareDemo() (step 12).  Each frame: setDemoTime(), renderDemoFrame(), and
// demoSceneTime() when the music start asked for a clock restart.
#pragma once

#include <string>

void createScriptHostAndDemo();
bool loadDemoDescription(const std::string& fileName);
void prepareDemo();

void setDemoTime(float seconds);
void renderDemoFrame();
float demoSceneTime();
// The demo time of the frame being drawn, in seconds.
float demoTime();
// True once the demo time is past the end of every scene (never while a scene is endless).
bool timelineIsOver();
