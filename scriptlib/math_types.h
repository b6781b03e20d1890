// The C++ side of the script math value types: `vector3`, `quaternion`, `color`, `matrix4`
// and `vectorN`. Natives of every script-facing folder take and return these; a script value
// and its C++ object are the same bytes.
//
// `vector3`, `quaternion`, `color` and `matrix4` are the graphics helper library's types
// under their script names, so a `vector3*` is a `D3DXVECTOR3*` and a `matrix4` can be handed
// to the device as is. `vectorN` owns a growable float array and may instead view float data
// owned by another object (vertex data, for example): call `view(data, count)` on it and every
// element access goes to that data, range-tested against `count`.
//
// Registration with a script engine lives in math_registration.h, not here.
#pragma once

#include <string>
#include <vector>

#include "platform/math/d3dx_math.h"

struct vector3 : D3DXVECTOR3 {
  vector3() = default;
  vector3(float fx, float fy, float fz) : D3DXVECTOR3(fx, fy, fz) {}
  vector3(const D3DVECTOR& v) : D3DXVECTOR3(v) {}
};

struct quaternion : D3DXQUATERNION {
  quaternion() : D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f) {}
  quaternion(float fx, float fy, float fz, float fw) : D3DXQUATERNION(fx, fy, fz, fw) {}
  quaternion(const D3DXQUATERNION& q) : D3DXQUATERNION(q) {}
};

struct color : D3DXCOLOR {
  color() = default;
  color(float fr, float fg, float fb, float fa) : D3DXCOLOR(fr, fg, fb, fa) {}
  color(const D3DXCOLOR& c) : D3DXCOLOR(c) {}
  color(const D3DCOLORVALUE& c) : D3DXCOLOR(c) {}
};

struct matrix4 : D3DXMATRIX {
  matrix4() = default;
  matrix4(const D3DMATRIX& m) : D3DXMATRIX(m) {}
};

static_assert(sizeof(vector3) == 12 && sizeof(quaternion) == 16 && sizeof(color) == 16 &&
              sizeof(matrix4) == 64);

class vectorN {
 public:
  vectorN() = default;
  explicit vectorN(int count);  // count elements, all 0.0; a negative count gives none

  // Makes every element access go to `data` (count floats owned by someone else) until the
  // next view() call; a null `data` returns to the own array.
  void view(float* data, int count);
  bool isView() const { return viewData != nullptr; }

  int size() const;
  float get(int i) const;  // 0.0 outside the elements
  void set(int i, float value);
  void push_back(float value);  // own array only; no effect on a view
  // Groups of three or four elements starting at 3i / 4i; a group that does not lie wholly
  // inside the elements is skipped (getVector3 then leaves `out` unwritten).
  void set3(int i, float x, float y, float z);
  void set4(int i, float x, float y, float z, float w);
  void getVector3(int i, vector3& out) const;
  // Copies `count` elements from index `from` to index `to` through a temporary, so the
  // ranges may overlap; a range that leaves the elements skips the call.
  void copyN(int from, int to, int count);

  // The own array as decimal text, "%.8f " per element (also while a view is set).
  void writeToFile(const std::string& name) const;
  // Reads as many values as the own array holds from the named file of the data store.
  void readFromFile(const std::string& name);

  // Fills the own elements in order from decimal floats separated by white space in `text`
  // (zero-terminated); elements without a value in the text keep theirs.
  void readFromText(const char* text);

  std::vector<float>& ownElements() { return elements; }
  const std::vector<float>& ownElements() const { return elements; }

 private:
  float* at(int i, int groupSize) const;

  std::vector<float> elements;
  float* viewData = nullptr;
  int viewCount = 0;
};
