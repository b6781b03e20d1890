quill_fuzzer(baked_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/baked_fuzz.cpp ${CMAKE_SOURCE_DIR}/physics/baked_file.cpp
          ${CMAKE_SOURCE_DIR}/physics/baked_track.cpp
  LIBS quill_platform_math)
