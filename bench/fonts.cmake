# drawString of 1,000 glyphs per frame against the raw device calls it makes.
quill_benchmark(fonts_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fonts_bench.cpp
  LIBS quill_render_fonts quill_render_geometry quill_render_textures quill_platform_gfx
       quill_core)
