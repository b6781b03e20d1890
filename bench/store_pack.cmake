quill_benchmark(store_pack_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/store_pack_bench.cpp
  LIBS quill_store quill_tools_pack)
