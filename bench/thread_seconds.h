// This thread's CPU time in seconds: what a benchmark compares when other programs share the
// machine (their time on the processors does not count against ours).
#pragma once

#include <ctime>

inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
