// The process-wide camera: the scene camera of the timeline and the scripts' camera functions
// share it.  The timeline overwrites position, target, up and the last view and projection
// whenever it draws a camera scene; the script setters rebuild the view from position, target
// and up; the override pair saves and restores everything around an interactive camera.
#pragma once

#include "platform/gfx/d3d9_types.h"

struct CameraState {
  D3DVECTOR position{10.0f, 10.0f, 10.0f};
  D3DVECTOR target{0.0f, 0.0f, 0.0f};
  D3DVECTOR up{0.0f, 1.0f, 0.0f};
  float fieldOfView = 45.0f;  // degrees
  float nearPlane = 0.1f;
  float farPlane = 100.0f;
  D3DMATRIX lastView{};        // zero until first set
  D3DMATRIX lastProjection{};  // zero until first set
  bool interactive = false;

  // Saved by startCameraOverride(), put back by endCameraOverride().
  bool savedInteractive = false;
  D3DMATRIX savedView{};
  D3DMATRIX savedProjection{};
  D3DVECTOR savedPosition{};
  D3DVECTOR savedTarget{};
  D3DVECTOR savedUp{};
};

extern CameraState cameraState;
