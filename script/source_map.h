// Where each row and column of the preprocessed text the compiler sees came from in the scriplet
// file.  The preprocessor moves text: an extern line loses its line break and joins the next
// line, trace calls are put in front of lines, assertions and function references are rewritten.
// Messages about a scriplet name the file's own line and column through this map.
#pragma once

#include <utility>
#include <vector>

class SourceMap {
 public:
  // File line `line` starts at (outputRow, outputColumn) of the output (1-based row, 0-based
  // column), with the file's text `shift` characters further right than in the file.
  void add(int outputRow, int outputColumn, int line, int shift);

  // The file's (line, column) of an output position (both 1-based); (row, column) itself when
  // nothing was recorded.
  std::pair<int, int> original(int row, int column) const;

 private:
  struct Segment {
    int row;
    int column;
    int line;
    int shift;
  };
  std::vector<Segment> segments_;
};
