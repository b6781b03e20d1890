quill_benchmark(timeline_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timeline_bench.cpp
  LIBS quill_timeline quill_platform_gfx)
