quill_fuzzer(effect_source_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effect_source_fuzz.cpp
  LIBS quill_platform_effect)
