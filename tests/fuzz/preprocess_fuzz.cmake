quill_fuzzer(preprocess_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/preprocess_fuzz.cpp LIBS quill_script)
