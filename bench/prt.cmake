quill_benchmark(prt_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prt_bench.cpp
  LIBS quill_render_prt quill_platform_prt quill_platform_math)
