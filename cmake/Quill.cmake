# Shared build settings and the small helpers every folder uses to declare its targets.

include_directories(${CMAKE_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUILL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILL_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# quill_library(NAME SOURCES ... [LIBS ...]) — one static library per folder.
function(quill_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${Q_SOURCES})
  target_link_libraries(${name} PUBLIC ${Q_LIBS})
endfunction()

# quill_test(NAME SOURCES ... [LIBS ...]) — a GoogleTest program registered with ctest.
# Tests run from the build folder's tests/data copy, so fixtures are found by relative path.
function(quill_test name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  if(QUILL_FUZZ OR NOT QUILL_TESTS)
    return()
  endif()
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# quill_fuzzer(NAME SOURCES ... [LIBS ...]) — a libFuzzer target, built with QUILL_FUZZ only.
function(quill_fuzzer name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QUILL_FUZZ)
    return()
  endif()
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QUILL_FUZZERS ${name})
endfunction()

# quill_benchmark(NAME SOURCES ... [LIBS ...]) — a Google Benchmark program in bench/.
function(quill_benchmark name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
