quill_fuzzer(dds_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dds_fuzz.cpp LIBS quill_platform_image)
