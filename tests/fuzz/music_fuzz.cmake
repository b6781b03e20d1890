quill_fuzzer(music_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/music_fuzz.cpp LIBS quill_platform_audio)
