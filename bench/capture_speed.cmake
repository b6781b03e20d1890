# Runs the quill executable as a child process on the showcase pack.
quill_benchmark(capture_speed_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/capture_speed_bench.cpp)
if(TARGET capture_speed_bench)
  target_compile_definitions(capture_speed_bench PRIVATE QUILL_EXECUTABLE="$<TARGET_FILE:quill>"
    QUILL_PACK_EXECUTABLE="$<TARGET_FILE:quill-pack>" QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(capture_speed_bench quill quill-pack)
endif()
