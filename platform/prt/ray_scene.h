// The occluders of a simulation as an Embree scene: the mesh (geometry 0) and an optional
// blocker (geometry 1).  Queries are safe from many threads at once.
#pragma once

#include <embree3/rtcore.h>

#include <vector>

#include "platform/prt/d3dx_prt.h"

namespace prt {

struct RayHit {
  bool hit = false;
  bool onMesh = false;  // false: the blocker was hit
  UINT face = 0;
  float u = 0.0f, v = 0.0f;  // barycentric weights of the face's second and third vertices
};

class RayScene {
 public:
  // False when Embree cannot build the scene.
  bool build(const PRTGeometry& mesh, const PRTGeometry* blocker);
  ~RayScene();

  // Whether anything lies along origin + t * direction[i] for t in [near, infinity), for
  // `count` rays from one origin at once (Embree's ray streams): blocked[i] is 1 if so.
  void occludedMany(const D3DXVECTOR3& origin, const D3DXVECTOR3* directions, UINT count,
                    float near, unsigned char* blocked) const;
  // The first thing each of `count` rays from one origin meets, as one stream: hits[i].
  void intersectMany(const D3DXVECTOR3& origin, const D3DXVECTOR3* directions, UINT count,
                     float near, RayHit* hits) const;

 private:
  bool addGeometry(const PRTGeometry& geometry, unsigned id);

  RTCDevice device_ = nullptr;
  RTCScene scene_ = nullptr;
};

}  // namespace prt
