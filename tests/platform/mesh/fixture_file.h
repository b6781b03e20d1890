// The bytes of one of the generator's mesh files (fixtures/, made by make_x_fixtures.py).
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<char> readFixture(const std::string& name) {
  const std::string path =
      std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/platform/mesh/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
