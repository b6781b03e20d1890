// What the script type `trails` holds: any number of trails, each a list of timed positions
// (`Trails`), behind a reference-counted handle (`TrailsHandle`).
//
// Use:
//   TrailsHandle trails = newTrails();
//   trails->registerTimePosition(0, t, position, 1);
//   std::vector<TrailPointList> lists = trails->pointsAt(t, segments, length);
#pragma once

#include <vector>

#include "platform/math/d3dx_math.h"
#include "render/trails/trail_geometry.h"
#include "store/rw_smart_pointer.h"

struct TrailSample {
  float time;
  D3DXVECTOR3 position;
  int sizeFactor;
};

class Trails {
 public:
  // Adds the sample to the trail (made, with any trails before it, when missing).  An earlier
  // time than the trail's last one starts the trail afresh; an equal time moves the last
  // sample (its size factor too when `sizeFactor` is given); a negative trail is ignored.
  void registerTimePosition(int trail, float time, const D3DXVECTOR3& position);
  void registerTimePositionSizeFactor(int trail, float time, const D3DXVECTOR3& position,
                                      int sizeFactor);
  void erase(int trail);
  void setMotion(const D3DXVECTOR3& drift, float turn);

  // For each trail with samples, `segments` points from the newest (at `time`) back to one step
  // after time − length, moved and turned by the motion for their age, with width factors.
  std::vector<TrailPointList> pointsAt(float time, int segments, float length) const;

  const std::vector<std::vector<TrailSample>>& trails() const { return trails_; }

 private:
  TrailSample* place(int trail, float time, const D3DXVECTOR3& position);

  std::vector<std::vector<TrailSample>> trails_;
  D3DXVECTOR3 motionDrift_{0.0f, 0.0f, 0.0f};
  float motionTurn_ = 0.0f;
};

using TrailsHandle = RwSmartPointer<Trails, DeleteDestruct, TypeNameFunctor>;

// A handle to a new, empty Trails.
TrailsHandle newTrails();
