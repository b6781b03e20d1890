quill_benchmark(math_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/math_bench.cpp
  LIBS quill_platform_math)
