quill_fuzzer(dev_script_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dev_script_fuzz.cpp ${CMAKE_SOURCE_DIR}/dev/dev_script.cpp)
