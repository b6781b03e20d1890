# Draw-call cost of the graphics device on the recording and the OpenGL backends.
quill_benchmark(gfx_draw_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gfx_draw_bench.cpp
  LIBS quill_platform_gfx)
