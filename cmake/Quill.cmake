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

# quill_test(NAME SOURCES ... [LIBS ...] [ONE_PROCESS]) — a GoogleTest program registered with
# ctest, each test case on its own, run in the test's build folder.  ONE_PROCESS registers the
# whole program as one ctest test instead, for suites whose cases share an expensive fixture
# (a capture of a whole demo) that separate processes would each make again.
function(quill_test name)
  cmake_parse_arguments(Q "ONE_PROCESS" "" "SOURCES;LIBS" ${ARGN})
  if(QUILL_FUZZ OR NOT QUILL_TESTS)
    return()
  endif()
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(environment "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(Q_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# quill_example_test(NAME SOURCES ... [LIBS ...] [TOOLS ...]) — a one-process test that plays a
# demo through the real `quill` (with the player-process and example-demo helpers), built after
# the player and the TOOLS it runs.
function(quill_example_test name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS;TOOLS" ${ARGN})
  quill_test(${name}
    SOURCES ${Q_SOURCES} ${CMAKE_SOURCE_DIR}/tests/app/player_process.cpp
            ${CMAKE_SOURCE_DIR}/tests/app/example_demo.cpp
    LIBS ${Q_LIBS}
    ONE_PROCESS)
  if(TARGET ${name})
    target_compile_definitions(${name} PRIVATE QUILL_EXECUTABLE="$<TARGET_FILE:quill>")
    add_dependencies(${name} quill ${Q_TOOLS})
  endif()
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
