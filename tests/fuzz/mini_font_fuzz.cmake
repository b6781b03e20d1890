quill_fuzzer(mini_font_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mini_font_fuzz.cpp ${CMAKE_SOURCE_DIR}/render/fonts/mini_reader.cpp
          ${CMAKE_SOURCE_DIR}/render/fonts/glyph_layout.cpp ${CMAKE_SOURCE_DIR}/core/diagnostics.cpp
  LIBS quill_platform_math)
