// Embree scene construction and single-ray queries.
#include "platform/prt/ray_scene.h"

#include <cstring>
#include <limits>

namespace prt {

// The mesh becomes geometry 0 and the blocker geometry 1, which intersectMany uses to tell them
// apart. On a false return, any device and scene already made are left for the destructor to
// release.
bool RayScene::build(const PRTGeometry& mesh, const PRTGeometry* blocker) {
  device_ = rtcNewDevice("threads=1");
  if (device_ == nullptr) return false;
  scene_ = rtcNewScene(device_);
  rtcSetSceneFlags(scene_, RTC_SCENE_FLAG_ROBUST);
  if (!addGeometry(mesh, 0)) return false;
  if (blocker != nullptr && !addGeometry(*blocker, 1)) return false;
  rtcCommitScene(scene_);
  // Embree reports failures through the device's error code rather than through return values, so
  // the code is checked once after the commit.
  return rtcGetDeviceError(device_) == RTC_ERROR_NONE;
}

RayScene::~RayScene() {
  if (scene_ != nullptr) rtcReleaseScene(scene_);
  if (device_ != nullptr) rtcReleaseDevice(device_);
}

bool RayScene::addGeometry(const PRTGeometry& geometry, unsigned id) {
  // Integer division drops any trailing indices beyond a multiple of three.
  const size_t faces = geometry.indices.size() / 3;
  if (faces == 0 || geometry.positions.empty()) {
    // An empty geometry still takes its id, so that the blocker stays geometry 1.
    RTCGeometry empty = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    // Zero-sized vertex and index buffers give a triangle geometry that can still be committed and
    // attached under its id.
    rtcSetNewGeometryBuffer(empty, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                            3 * sizeof(float), 0);
    rtcSetNewGeometryBuffer(empty, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                            3 * sizeof(unsigned), 0);
    rtcCommitGeometry(empty);
    rtcAttachGeometryByID(scene_, empty, id);
    // The scene holds its own reference once the geometry is attached, so releasing this handle
    // does not free it.
    rtcReleaseGeometry(empty);
    return rtcGetDeviceError(device_) == RTC_ERROR_NONE;
  }
  RTCGeometry triangles = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
  auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
      triangles, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float),
      geometry.positions.size()));
  auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
      triangles, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), faces));
  // A failed buffer allocation releases the geometry before it is attached.
  if (vertices == nullptr || indices == nullptr) {
    rtcReleaseGeometry(triangles);
    return false;
  }
  for (size_t i = 0; i < geometry.positions.size(); ++i) {
    // Copies three floats starting at x, so each position's x, y and z must be adjacent.
    std::memcpy(vertices + 3 * i, &geometry.positions[i].x, 3 * sizeof(float));
  }
  // Indices are copied verbatim as unsigned, three per face, matching RTC_FORMAT_UINT3.
  std::memcpy(indices, geometry.indices.data(), faces * 3 * sizeof(unsigned));
  rtcCommitGeometry(triangles);
  rtcAttachGeometryByID(scene_, triangles, id);
  rtcReleaseGeometry(triangles);
  return rtcGetDeviceError(device_) == RTC_ERROR_NONE;
}

namespace {

void setRay(RTCRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float near) {
  ray.org_x = origin.x;
  ray.org_y = origin.y;
  ray.org_z = origin.z;
  ray.dir_x = direction.x;
  ray.dir_y = direction.y;
  ray.dir_z = direction.z;
  // Hits closer than near along the ray are ignored, and tfar starts unbounded.
  ray.tnear = near;
  ray.tfar = std::numeric_limits<float>::infinity();
  ray.time = 0.0f;
  // With all mask bits set, the ray can hit every geometry whatever mask that geometry carries.
  ray.mask = 0xFFFFFFFFu;
  ray.id = 0;
  ray.flags = 0;
}

// A hemisphere of rays from one point spreads over the whole scene: Embree's stream of
// incoherent rays answers them several times faster than its coherent mode (which groups them
// into packets that then share nothing) or than one call per ray.
void streamContext(RTCIntersectContext& context) {
  rtcInitIntersectContext(&context);
  context.flags = RTC_INTERSECT_CONTEXT_FLAG_INCOHERENT;
}

}  // namespace

void RayScene::occludedMany(const D3DXVECTOR3& origin, const D3DXVECTOR3* directions,
                            UINT count, float near, unsigned char* blocked) const {
  RTCIntersectContext context;
  streamContext(context);
  // Kept per thread and reused between calls, so nothing is allocated per query once the vector
  // has grown, and callers on different threads never share a buffer.
  thread_local std::vector<RTCRay> rays;
  rays.resize(count);
  for (UINT i = 0; i < count; ++i) setRay(rays[i], origin, directions[i], near);
  rtcOccluded1M(scene_, &context, rays.data(), count, sizeof(RTCRay));
  // Embree marks an occluded ray by setting its tfar to negative infinity, so any negative tfar
  // counts as blocked.
  for (UINT i = 0; i < count; ++i) blocked[i] = rays[i].tfar < 0.0f ? 1 : 0;
}

void RayScene::intersectMany(const D3DXVECTOR3& origin, const D3DXVECTOR3* directions,
                             UINT count, float near, RayHit* hits) const {
  RTCIntersectContext context;
  streamContext(context);
  thread_local std::vector<RTCRayHit> queries;
  queries.resize(count);
  for (UINT i = 0; i < count; ++i) {
    setRay(queries[i].ray, origin, directions[i], near);
    // geomID starts invalid so that a ray meeting nothing still reads as a miss afterwards.
    queries[i].hit.geomID = RTC_INVALID_GEOMETRY_ID;
    queries[i].hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  }
  rtcIntersect1M(scene_, &context, queries.data(), count, sizeof(RTCRayHit));
  for (UINT i = 0; i < count; ++i) {
    const RTCHit& hit = queries[i].hit;
    // Each entry is reset first, so a miss leaves hit false with a zero face and zero weights.
    hits[i] = RayHit();
    if (hit.geomID == RTC_INVALID_GEOMETRY_ID) continue;
    hits[i].hit = true;
    // Geometry 0 is the mesh, as build attached it.
    hits[i].onMesh = hit.geomID == 0;
    hits[i].face = hit.primID;
    hits[i].u = hit.u;
    hits[i].v = hit.v;
  }
}

}  // namespace prt
