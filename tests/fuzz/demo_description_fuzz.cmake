quill_fuzzer(demo_description_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/demo_description_fuzz.cpp
  LIBS quill_timeline)
