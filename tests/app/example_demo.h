// An example demo of demos/examples/ as its process test prepares it: the example's files copied
// into a fresh folder under the test's working directory, then its generators run there.
//
//   ExampleDemo demo("post", "post_example");        // every file of demos/examples/post
//   if (!demo.runPython(demo.source / "tools" / "make_assets.py")) setupError = demo.error;
//   runPlayerProcess(demo.folder, {"--capture", "frames", ..., "main.demo"});
//
// A failure leaves `error` saying what went wrong (ctest sets QUILL_SOURCE_DIR; a test run by
// hand without it fails that way).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ExampleDemo {
 public:
  // Copies `files` of the example (none given: every regular, non-hidden file at its top) into
  // `subfolder` of a fresh folder called `runName`.
  ExampleDemo(const std::string& example, const std::string& runName,
              const std::vector<std::string>& files = {}, const std::string& subfolder = {});

  // Runs the Python generator `script` with the demo's folder as its argument.
  bool runPython(const std::filesystem::path& script);
  // Runs a shell command line; `what` names it in the error.
  bool runCommand(const std::string& commandLine, const std::string& what);
  // The showcase's picture generator: the splash and loader pictures every demo needs.
  std::filesystem::path showcasePictures() const;

  std::filesystem::path sourceRoot;  // the project's source folder
  std::filesystem::path source;      // demos/examples/<example>
  std::filesystem::path root;        // the fresh folder
  std::filesystem::path folder;      // where the demo's files are: root or root/subfolder
  std::string error;
};
