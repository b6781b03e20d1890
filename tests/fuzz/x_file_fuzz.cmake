quill_fuzzer(x_file_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x_file_fuzz.cpp
  LIBS quill_platform_mesh quill_platform_gfx)
