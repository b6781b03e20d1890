// The scripts' camera functions over the process-wide CameraState: reading the camera, setting
// position, target and up (each rebuilds and sets the view), the perspective, and the override
// pair that lets an interactive camera take over and hand back.
#pragma once

#include "scriptlib/math_types.h"

vector3 getCameraPos();
vector3 getCameraTarget();
vector3 getCameraUp();
matrix4 getCameraViewMatrix();
matrix4 getCameraProjMatrix();
int getScreenWidth();
int getScreenHeight();
void setCameraPerspective(float fieldOfView, float aspectFactor, float nearPlane, float farPlane);
void setCameraPos(const vector3& in);
void setCameraTarget(const vector3& in);
void setCameraUp(const vector3& in);
void startCameraOverride();
void endCameraOverride();
int isInteractiveCamera();
