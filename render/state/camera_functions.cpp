// The field of view is converted with 3.1416 / 180, as the original did, not with full π.
#include "render/state/camera_functions.h"

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"
#include "render/state/camera_state.h"

// The camera record that the scripts' setters, the override pair and the timeline all share; the
// script functions in this file only read and write it, and they drive the device's view and
// projection from it.
CameraState cameraState;

namespace {

// Builds a left-handed look-at view from the stored position, target and up. It sets that view on
// the device and keeps a copy in lastView, so getCameraViewMatrix answers without asking the
// device.
void setCameraView() {
  D3DXMATRIX view;
  const D3DXVECTOR3 eye(cameraState.position), at(cameraState.target), up(cameraState.up);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  device->SetTransform(D3DTS_VIEW, &view);
  cameraState.lastView = view;
}

// Each setter changes the camera only while no interactive camera drives it.
void setCameraVector(D3DVECTOR CameraState::*field, const vector3& value) {
  if (cameraState.interactive) return;
  cameraState.*field = value;
  setCameraView();
}

}  // namespace

vector3 getCameraPos() { return cameraState.position; }
vector3 getCameraTarget() { return cameraState.target; }
vector3 getCameraUp() { return cameraState.up; }
matrix4 getCameraViewMatrix() { return cameraState.lastView; }
matrix4 getCameraProjMatrix() { return cameraState.lastProjection; }
int getScreenWidth() { return screenWidth; }
int getScreenHeight() { return screenHeight; }

// The aspect is the screen ratio scaled by aspectFactor: a 1280×720 screen with factor 1 gives
// 1.7778, and with 0.75 gives 1.3333. Only the device projection and the three stored numbers
// change here; lastProjection keeps its previous value.
void setCameraPerspective(float fieldOfView, float aspectFactor, float nearPlane, float farPlane) {
  D3DXMATRIX projection;
  const float aspect = (static_cast<float>(screenWidth) * aspectFactor) / static_cast<float>(screenHeight);
  // With 45 degrees this is 45 × 3.1416 / 180 = 0.78540 radians.
  D3DXMatrixPerspectiveFovLH(&projection, fieldOfView * 3.1416f / 180.0f, aspect, nearPlane,
                             farPlane);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  cameraState.fieldOfView = fieldOfView;
  cameraState.nearPlane = nearPlane;
  cameraState.farPlane = farPlane;
}

// Each setter rebuilds the view at once, so setting position and then target sets the device view
// twice.
void setCameraPos(const vector3& in) { setCameraVector(&CameraState::position, in); }
void setCameraTarget(const vector3& in) { setCameraVector(&CameraState::target, in); }
void setCameraUp(const vector3& in) { setCameraVector(&CameraState::up, in); }

// Clears interactive so that the script setters work during the override. It saves the device's
// current view and projection matrices, not lastView. A second call before endCameraOverride
// overwrites the saved values with the state inside the override.
void startCameraOverride() {
  cameraState.savedInteractive = cameraState.interactive;
  cameraState.interactive = false;
  device->GetTransform(D3DTS_VIEW, &cameraState.savedView);
  device->GetTransform(D3DTS_PROJECTION, &cameraState.savedProjection);
  cameraState.savedPosition = cameraState.position;
  cameraState.savedTarget = cameraState.target;
  cameraState.savedUp = cameraState.up;
}

// Puts the saved matrices straight back on the device. lastView and lastProjection are not
// restored.
void endCameraOverride() {
  cameraState.interactive = cameraState.savedInteractive;
  device->SetTransform(D3DTS_VIEW, &cameraState.savedView);
  device->SetTransform(D3DTS_PROJECTION, &cameraState.savedProjection);
  cameraState.position = cameraState.savedPosition;
  cameraState.target = cameraState.savedTarget;
  cameraState.up = cameraState.savedUp;
}

int isInteractiveCamera() { return cameraState.interactive ? 1 : 0; }
