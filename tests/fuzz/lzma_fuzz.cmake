quill_fuzzer(lzma_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lzma_fuzz.cpp LIBS quill_store)
