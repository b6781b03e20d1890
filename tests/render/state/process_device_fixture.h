// A test fixture that makes a recording device the process-wide `device` the render natives
// draw through, and hands out the calls they made since the last look.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process_state.h"
#include "tests/platform/gfx/recording_device.h"

using Calls = std::vector<std::string>;

class ProcessDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = recording.get();
    screenWidth = 800;
    screenHeight = 600;
    recording.clearCalls();
  }
  void TearDown() override { device = nullptr; }

  // The calls since the last call of calls().
  Calls calls() {
    Calls result = recording.calls();
    recording.clearCalls();
    return result;
  }

  RecordingDevice recording;
};
