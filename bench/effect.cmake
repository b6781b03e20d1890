# Effects: compiling a 300-line effect (first time and cached) and the per-draw protocol.
quill_benchmark(effect_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effect_bench.cpp
  LIBS quill_render_effects quill_platform_effect quill_platform_gfx quill_core)
