/*
 * Resolves a face argument to a font file and face index. An existing regular file is used as it
 * is, with index 0. Anything else goes to fontconfig, which parses it as a pattern, applies
 * substitutions and picks the best match. The match is accepted only when one of its family names
 * equals the requested family, and the two helpers read those names for that test and for the
 * error text.
 */
#include "tools/font/face_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <filesystem>

namespace {

// Does any family name of the matched face equal the family asked for (ignoring case)?
bool carriesFamily(FcPattern* match, const char* wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(family), wanted) == 0) return true;
  return false;
}

std::string firstFamily(FcPattern* match) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) return "none";
  return reinterpret_cast<const char*>(family);
}

}  // namespace

bool findFaceFile(const std::string& faceOrFile, FaceFile& face, std::string& error) {
  std::error_code ignored;
  // The error_code overload does not throw; a failed check counts as "not a file" and falls
  // through to fontconfig.
  if (std::filesystem::is_regular_file(faceOrFile, ignored)) {
    face.path = faceOrFile;
    face.index = 0;
    return true;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(faceOrFile.c_str()));
  if (pattern == nullptr) {
    error = "\"" + faceOrFile + "\" is neither a file nor a face name fontconfig understands";
    return false;
  }
  FcChar8* wanted = nullptr;
  const bool hasFamily = FcPatternGetString(pattern, FC_FAMILY, 0, &wanted) == FcResultMatch;
  // The family is copied into a std::string before the pattern is destroyed, because wanted points
  // into the pattern's storage.
  const std::string wantedFamily = hasFamily ? reinterpret_cast<const char*>(wanted) : "";
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);

  bool found = false;
  FcChar8* file = nullptr;
  // A pattern without a family, such as ":bold", gives nothing to compare against and is refused.
  if (match == nullptr || !hasFamily) {
    error = "no face named \"" + faceOrFile + "\" is installed";
  } else if (!carriesFamily(match, wantedFamily.c_str())) {
    error = "no face named \"" + faceOrFile + "\" is installed (the nearest is \"" +
            firstFamily(match) + "\")";
  } else if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    error = "the face \"" + faceOrFile + "\" has no file";
  } else {
    face.path = reinterpret_cast<const char*>(file);
    // A match without an index is taken as face 0.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
    found = true;
  }
  // The match is released only after its file name has been copied into face.path, because file
  // points into the match.
  if (match != nullptr) FcPatternDestroy(match);
  return found;
}
