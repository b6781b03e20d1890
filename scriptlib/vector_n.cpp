// `vectorN`: a float array of its own or a view of someone else's floats, and its text file
// form. Every access is range-tested against the array or the viewed count, so a script can
// never reach outside either.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scriptlib/math_types.h"
#include "core/demo_folder.h"
#include "scriptlib/script_text_file.h"
#include "store/current_script_folder.h"

vectorN::vectorN(int count) : elements(count > 0 ? static_cast<size_t>(count) : 0, 0.0f) {}

void vectorN::view(float* data, int count) {
  viewData = data;
  viewCount = data && count > 0 ? count : 0;
}

int vectorN::size() const {
  return isView() ? viewCount : static_cast<int>(elements.size());
}

// The first of `groupSize` elements starting at i, when all of them exist; null otherwise.
float* vectorN::at(int i, int groupSize) const {
  if (i < 0 || groupSize > size() || i > size() - groupSize) return nullptr;
  float* data = isView() ? viewData : const_cast<float*>(elements.data());
  return data + i;
}

float vectorN::get(int i) const {
  const float* element = at(i, 1);
  return element ? *element : 0.0f;
}

void vectorN::set(int i, float value) {
  if (float* element = at(i, 1)) *element = value;
}

void vectorN::push_back(float value) {
  if (!isView()) elements.push_back(value);
}

void vectorN::set3(int i, float x, float y, float z) {
  if (i < 0 || i > size() / 3) return;
  if (float* group = at(3 * i, 3)) {
    group[0] = x;
    group[1] = y;
    group[2] = z;
  }
}

void vectorN::set4(int i, float x, float y, float z, float w) {
  if (i < 0 || i > size() / 4) return;
  if (float* group = at(4 * i, 4)) {
    group[0] = x;
    group[1] = y;
    group[2] = z;
    group[3] = w;
  }
}

void vectorN::getVector3(int i, vector3& out) const {
  if (i < 0 || i > size() / 3) return;
  if (const float* group = at(3 * i, 3)) out = vector3(group[0], group[1], group[2]);
}

void vectorN::copyN(int from, int to, int count) {
  if (count <= 0) return;
  const float* source = at(from, count);
  float* target = at(to, count);
  if (!source || !target) return;
  const std::vector<float> copy(source, source + count);
  std::copy(copy.begin(), copy.end(), target);
}

void vectorN::writeToFile(const std::string& name) const {
  const std::string path = writableDemoPath(currentScriptFolder + name);
  if (path.empty()) {
    refuseDemoPath(currentScriptFolder + name, "vectorN.writeToFile");
    return;
  }
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return;
  for (float element : elements) std::fprintf(file, "%.8f ", element);
  std::fclose(file);
}

void vectorN::readFromFile(const std::string& name) {
  RwTextHandle text;
  if (loadScriptText(name, text)) readFromText(text.get());
}

void vectorN::readFromText(const char* text) {
  std::istringstream in(text);
  for (float& element : elements) {
    float value;
    if (!(in >> value)) break;
    element = value;
  }
}
