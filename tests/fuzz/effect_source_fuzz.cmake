# The effect-file front end alone: no compiler or device behind it.
quill_fuzzer(effect_source_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effect_source_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_source.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_states.cpp)
