/*
 * Draws a script `line` in four steps. It drops segments that lie behind the eye, cuts the segment
 * at the near plane in clip space, projects both ends to viewport pixels with the device's current
 * world, view and projection transforms, and hands the two screen points to the line object. The
 * behind-the-eye test reads the camera state, while the clipping and the projection read the
 * device.
 */
#include "render/geometry/screen_line.h"

#include "core/process_state.h"
#include "render/state/camera_state.h"
#include "render/state/color_packing.h"
#include "render/textures/texture_natives.h"

namespace {

bool behindCamera(const D3DXVECTOR3& point) {
  const D3DXVECTOR3 toPoint = point - D3DXVECTOR3(cameraState.position);
  const D3DXVECTOR3 looking = D3DXVECTOR3(cameraState.target) - cameraState.position;
  // A dot product of zero or less puts the point level with or behind the eye, measured along the
  // camera state's view direction rather than the device's view transform.
  return D3DXVec3Dot(&toPoint, &looking) <= 0.0f;
}

// The clip-space depth (z of the homogeneous point; the near plane is z = 0).
float clipDepth(const D3DXVECTOR3& point, const D3DXMATRIX& worldViewProjection) {
  D3DXVECTOR4 clip;
  D3DXVec3Transform(&clip, &point, &worldViewProjection);
  // z is taken before any divide by w, so its sign is a direct near-plane test.
  return clip.z;
}

}  // namespace

LineHandle createLine() {
  ID3DXLine* line = nullptr;
  D3DXCreateLine(device, &line);
  return ownedHandle<LineHandle>(line);
}

void lineDraw(LineHandle* self, const vector3& from, const vector3& to, const color& colour,
              int width) {
  ID3DXLine* line = self ? self->get() : nullptr;
  if (!line) return;
  if (behindCamera(from) && behindCamera(to)) return;

  D3DXMATRIX world, view, projection, worldView, worldViewProjection;
  D3DVIEWPORT9 viewport;
  device->GetTransform(D3DTS_WORLD, &world);
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  device->GetViewport(&viewport);
  D3DXMatrixMultiply(&worldView, &world, &view);
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);

  // Clip coordinates are linear along the segment, so the near-plane crossing found in clip
  // space is the same fraction of the way between the endpoints themselves.
  D3DXVECTOR3 ends[2] = {from, to};
  const float depth[2] = {clipDepth(ends[0], worldViewProjection),
                          clipDepth(ends[1], worldViewProjection)};
  if (depth[0] < 0.0f && depth[1] < 0.0f) return;
  for (int i = 0; i < 2; ++i) {
    if (depth[i] >= 0.0f) continue;
    // Depths −1 and 3 give t = −1/(−1 − 3) = 0.25, which moves this end a quarter of the way
    // towards the other end, where the depth is 0. The denominator is never zero, because this
    // depth is negative and the other one is not.
    const float t = depth[i] / (depth[i] - depth[1 - i]);
    D3DXVec3Lerp(&ends[i], &ends[i], &ends[1 - i], t);
  }

  D3DXVECTOR2 points[2];
  for (int i = 0; i < 2; ++i) {
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &ends[i], &viewport, &projection, &view, &world);
    points[i] = D3DXVECTOR2(screen.x, screen.y);
  }
  line->SetAntialias(TRUE);
  line->SetWidth(float(width));
  line->Begin();
  // packColor is given alpha 0, only its low 24 bits are kept, and full alpha is added.
  line->Draw(points, 2, 0xFF000000 | (packColor(0.0f, colour.r, colour.g, colour.b) & 0xFFFFFF));
  line->End();
}
