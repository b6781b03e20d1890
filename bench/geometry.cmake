# Billboard batches, trails and the space partition, each beside a plain same-run baseline.
quill_benchmark(geometry_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/geometry_bench.cpp
  LIBS quill_render_geometry quill_render_trails quill_render_partition quill_platform_gfx
       quill_core)
