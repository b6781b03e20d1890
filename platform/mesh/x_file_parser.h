// The mesh file format's container ("X" files): the 16-byte header, the text and binary
// encodings, MSZIP-compressed bodies ("tzip", "bzip"), 32- and 64-bit floats, and the tree of
// data objects they hold.  Templates are read past, not interpreted: every data object is
// reduced to its type, its optional name, its numbers and strings in file order, its child
// objects and its references to other objects by name.  Turning "Mesh" objects into meshes is
// x_file_mesh.cpp's job.
//
// Use:
//   std::vector<xfile::DataObject> objects;
//   std::string error;
//   if (!xfile::parse(bytes, size, objects, error)) { ... error says what and where ... }
//
// Everything read from the file is bounded by the bytes it came in: counts and sizes that
// promise more than the file holds are errors, and nesting deeper than kMaxDepth is refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace xfile {

struct DataObject {
  std::string type;  // the template name, e.g. "Mesh", "Frame", "Material"
  std::string name;  // empty when the object is anonymous
  std::vector<double> numbers;
  std::vector<std::string> strings;
  std::vector<DataObject> children;
  std::vector<std::string> references;  // "{ name }" members
};

constexpr int kMaxDepth = 64;

// Parses a whole file.  On failure `error` holds one line naming the problem and, for text
// files, its line.
bool parse(const void* data, size_t size, std::vector<DataObject>& objects, std::string& error);

}  // namespace xfile
