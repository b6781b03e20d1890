# The fixed-function program generator, compiled into quill_platform_gfx.
set(QUILL_FFP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ff_state_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_stage_cascade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_glsl_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_lighting_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_texcoord_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_fog_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_stage_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_alpha_test_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ff_program_generator.cpp
)
