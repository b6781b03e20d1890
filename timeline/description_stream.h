// The reading primitives of a demo description: one input stream over the whole text, line
// reads of at most 1023 characters into a 1024-byte line buffer, keyword matching anywhere in
// the line, and a guard that refuses item counts the rest of the text cannot hold.
//
// Token reads are the stream's own formatted extractions (`in >> word`), sharing its position
// with the line reads.  An over-long line fails the stream, as every failed extraction does.
#pragma once

#include <cstdint>
#include <cstring>
#include <istream>

struct LineBuffer {
  static constexpr std::streamsize kSize = 1024;
  char text[kSize] = {};

  bool matches(const char* keyword) const { return std::strstr(text, keyword) != nullptr; }
  bool beginsWith(char c) const { return text[0] == c; }
};

// Reads up to the next line feed.  On a failed stream the buffer reads as an empty line.
inline void readLine(std::istream& in, LineBuffer& line) {
  line.text[0] = '\0';
  in.getline(line.text, LineBuffer::kSize);
}

// True when `count` items of `tokensPerItem` blank-separated tokens can still follow in the
// stream's buffer; otherwise the stream is failed, so a forged count never allocates.
inline bool countFitsInStream(std::istream& in, int64_t count, int64_t tokensPerItem) {
  if (count == 0) return true;
  int64_t available = static_cast<int64_t>(in.rdbuf()->in_avail());
  if (count < 0 || count * tokensPerItem * 2 - 1 > available) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}
