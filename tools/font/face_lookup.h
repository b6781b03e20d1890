// Finding the font file of a face: a path to an existing file is taken as it is; anything else
// is a fontconfig pattern ("DejaVu Sans", "DejaVu Sans:bold") whose best match must carry the
// family asked for, so a missing face is an error instead of a silent stand-in.
#pragma once

#include <string>

struct FaceFile {
  std::string path;
  int index = 0;  // the face's index inside a collection file
};

// False with `error` set when the pattern names no installed face.
bool findFaceFile(const std::string& faceOrFile, FaceFile& face, std::string& error);
