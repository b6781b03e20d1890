quill_benchmark(script_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_bench.cpp
          ${CMAKE_SOURCE_DIR}/tests/script/script_test_host.cpp
  LIBS quill_script quill_store)
