# Post-processing: the blur-and-glow recipe and the shipped bloom at 800 × 600 on llvmpipe,
# against 17 plain full-screen textured quads drawn by the same device.
quill_benchmark(post_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/post_bench.cpp
  LIBS quill_render_post quill_render_effects quill_render_textures quill_render_state
       quill_platform_effect quill_platform_gfx quill_core)
target_compile_definitions(post_bench PRIVATE QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
