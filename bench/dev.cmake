# The authoring mode: a scriplet's live reload against a plain compile, and a seek with the
# music against a plain frame, on the showcase.
quill_benchmark(dev_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dev_bench.cpp
  LIBS quill_app quill_dev)
if(TARGET dev_bench)
  target_compile_definitions(dev_bench PRIVATE QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
