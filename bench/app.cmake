quill_benchmark(app_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_bench.cpp ${CMAKE_SOURCE_DIR}/app/capture_writer.cpp
  LIBS quill_platform_image Threads::Threads)
