# The effect-file front end: the preprocessor (with an include reader that serves the input
# itself, so nesting and self-inclusion are explored) and the effect parser behind it; no
# compiler or device.
quill_fuzzer(effect_source_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effect_source_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_preprocessor.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_tokens.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_source.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/hlsl_rewrite.cpp
          ${CMAKE_SOURCE_DIR}/platform/effect/effect_states.cpp
  LIBS "-Wl,--start-group" glslang SPIRV glslang-default-resource-limits MachineIndependent HLSL
       OGLCompiler GenericCodeGen OSDependent "-Wl,--end-group" Threads::Threads)
target_compile_definitions(effect_source_fuzz PRIVATE ENABLE_HLSL)
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/effect/effect_preprocessor.cpp
  TARGET_DIRECTORY effect_source_fuzz PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
