// Baked physics: recording a simulation ahead of time, reading and writing its ".baked" file,
// and reading recorded coordinates and trails back out.  Replay itself is `step`'s.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/demo_file_writes.h"
#include "core/demo_folder.h"
#include "core/diagnostics.h"
#include "physics/baked_file.h"
#include "physics/body_drawing.h"
#include "physics/tokamak_simulation.h"
#include "scriptlib/math_types.h"
#include "store/current_script_folder.h"
#include "scriptlib/script_text_file.h"

namespace {

// The most points one trail is sampled at, so a tiny sample interval cannot stall a frame.
constexpr int kMaxTrailPoints = 4096;

void warn(const std::string& file, int line, const std::string& text) {
  Diagnostic diagnostic;
  diagnostic.severity = Severity::warning;
  diagnostic.file = file;
  diagnostic.line = line;
  diagnostic.text = text;
  reportDiagnostic(diagnostic);
}

// Beside the scriplet, as the store reads it back.
void writeRecordingFile(const std::string& id, const std::string& text) {
  const std::string name = currentScriptFolder + id + ".baked";
  const std::string path = writableDemoPath(name);
  if (path.empty()) {
    refuseDemoPath(name, "bake");
    noteDemoFileWrite(name, false);
    return;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A full disk shows only in the write or the close: a short file would be refused on load.
  const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = file && std::fclose(file) == 0;
  if (!written || !closed) warn(name, 0, "bake cannot write the recording; it is kept in memory only");
  noteDemoFileWrite(name, written && closed);
}

}  // namespace

void TokamakSimulation::registerBakedImpulse(int body, float time, const D3DXVECTOR3& impulse) {
  bakedImpulses.push_back({body, time, impulse});
}

void TokamakSimulation::recordStep(float tau) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    const neRigidBody* solverBody = bodies[i].solverBody;
    if (!solverBody || bodies[i].invisible) continue;
    const neV3 p = solverBody->GetPos();
    const D3DXVECTOR3 position(p.x, p.y, p.z);
    BakedTrack& track = bakedTracks[i];
    if (!track.positions.empty()) {
      const D3DXVECTOR3& last = track.positions.back();
      if (std::fabs(position.x - last.x) < 0.01f && std::fabs(position.y - last.y) < 0.01f &&
          std::fabs(position.z - last.z) < 0.01f)
        continue;
    }
    const neM3 r = solverBody->GetRotationM3();
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) rotation.m[row][column] = r.m[row][column];
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &rotation);
    track.append(tau, position, q);
  }
}

void TokamakSimulation::bake(float start, float end, float interval, const std::string& id) {
  if (interval == 0.0f) {
    bakedTracks.clear();
    writeRecordingFile(id, std::string());
    return;
  }
  bakedTracks.assign(bodies.size(), BakedTrack{});
  size_t nextImpulse = 0;
  // τ stops growing once 0.01 is below its precision; the loop stops there too.
  for (float tau = start; tau < end && tau + 0.01f != tau; tau += 0.01f) {
    while (nextImpulse < bakedImpulses.size() && bakedImpulses[nextImpulse].time <= tau) {
      const QueuedImpulse& queued = bakedImpulses[nextImpulse++];
      if (queued.body < 0 || queued.body >= static_cast<int>(bodies.size())) continue;
      neRigidBody* body = bodies[static_cast<size_t>(queued.body)].solverBody;
      if (!body) continue;
      const neV3 v = body->GetVelocity();
      const float k = body->GetInverseMass();
      body->SetVelocity(neV3{v.x + queued.impulse.x * k, v.y + queued.impulse.y * k,
                             v.z + queued.impulse.z * k});
      body->Active(true);
    }
    solver->Advance(0.01f);
    recordStep(tau);
  }
  bakedImpulses.erase(bakedImpulses.begin(),
                      bakedImpulses.begin() + static_cast<std::ptrdiff_t>(nextImpulse));
  writeRecordingFile(id, writeBakedRecording(bakedTracks, invisibleFlags()));
}

void TokamakSimulation::loadBaked(const std::string& id) {
  const std::string name = id + ".baked";
  RwTextHandle text;
  if (!loadScriptText(name, text)) return;
  BakedFault fault;
  if (readBakedRecording(text.get(), invisibleFlags(), bakedTracks, fault) != BakedReadResult::Loaded)
    warn(currentScriptFolder + name, fault.line, fault.text);
}

void TokamakSimulation::getObjectCoords(float t, int index, vectorN& out, int offset) {
  if (bakedTracks.empty() || index < 0 || index >= static_cast<int>(bakedTracks.size()) ||
      bakedTracks[static_cast<size_t>(index)].times.empty()) {
    std::fputs("getObjectCoords failsafe 1\n", stdout);
    return;
  }
  if (offset < 0 || offset > out.size() - 7) {
    std::fputs("getObjectCoords failsafe 2\n", stdout);
    return;
  }
  BakedPose pose;
  bakedTracks[static_cast<size_t>(index)].poseAt(t, pose);
  const float values[7] = {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                           pose.rotation.y, pose.rotation.z, pose.rotation.w};
  for (int i = 0; i < 7; ++i) out.set(offset + i, values[i]);
}

void TokamakSimulation::renderBakedTrails(int index, float t, float span, float sampleInterval,
                                          float alpha) {
  if (bakedTracks.size() != bodies.size() || !(sampleInterval > 0.0f) || !(span > 0.0f)) return;
  const float count = std::fmin(span / sampleInterval, static_cast<float>(kMaxTrailPoints));
  const int samples = static_cast<int>(count) + 1;
  for (size_t body = 0; body < bodies.size(); ++body) {
    if (index >= 0 && static_cast<size_t>(index) != body) continue;
    BakedTrack& track = bakedTracks[body];
    if (bodies[body].invisible || track.times.empty()) continue;
    // Sampled oldest first, so the search only moves forward; the replay's cursor is kept.
    const int32_t replayCursor = track.cursor;
    track.cursor = -1;
    std::vector<D3DXVECTOR3> points;
    for (int s = 0; s < samples; ++s) {
      const float age = sampleInterval * static_cast<float>(samples - 1 - s);
      BakedPose pose;
      track.poseAt(t - age, pose);
      // Older points drift with the trail velocity and turn about the vertical line through
      // the rotation centre, as smoke carried by wind would.
      D3DXVECTOR3 p = pose.position + trailVelocity * age;
      const float angle = trailYRotAngle * age;
      const float dx = p.x - trailYRotAxis.x, dz = p.z - trailYRotAxis.z;
      p.x = trailYRotAxis.x + dx * std::cos(angle) + dz * std::sin(angle);
      p.z = trailYRotAxis.z - dx * std::sin(angle) + dz * std::cos(angle);
      points.push_back(p);
    }
    track.cursor = replayCursor;
    drawPhysicsTrail(points, alpha);
  }
}
