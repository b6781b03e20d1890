quill_fuzzer(image_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/image_fuzz.cpp LIBS quill_platform_image)
