quill_fuzzer(command_line_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/command_line_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/app/options.cpp ${CMAKE_SOURCE_DIR}/app/demo_source.cpp)
