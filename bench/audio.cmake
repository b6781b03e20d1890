# Music: mixer cost per second of modules and of an Ogg stream, and one spectrum refresh.
pkg_check_modules(QUILL_BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(QUILL_BENCH_OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
quill_benchmark(audio_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/audio_bench.cpp
  LIBS quill_audio quill_platform_audio PkgConfig::QUILL_BENCH_SNDFILE
       PkgConfig::QUILL_BENCH_OPENMPT)
