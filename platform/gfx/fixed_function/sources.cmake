# The fixed-function program generator, compiled into quill_platform_gfx.
set(QUILL_FFP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ff_state_key.cpp
)
