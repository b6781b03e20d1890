quill_fuzzer(vector_n_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vector_n_fuzz.cpp ${CMAKE_SOURCE_DIR}/scriptlib/vector_n.cpp
          ${CMAKE_SOURCE_DIR}/scriptlib/script_text_file.cpp
  LIBS quill_store quill_core quill_platform_shell quill_platform_math)
