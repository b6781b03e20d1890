/*
 * Prints refused script calls to standard output with printf; the value form appends ": value".
 */
#include "render/state/rejection_report.h"

#include <cstdio>

void reportRejectedCall(const char* function, const char* problem, int value) {
  std::printf("WARNING %s - %s: %d\n", function, problem, value);
}

void reportRejectedCall(const char* function, const char* problem) {
  std::printf("WARNING %s - %s\n", function, problem);
}
