# Fixed-function program generation and the per-draw program cache lookup.
include(${CMAKE_SOURCE_DIR}/platform/gfx/fixed_function/sources.cmake)
quill_benchmark(ffp_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ffp_bench.cpp ${QUILL_FFP_SOURCES})
