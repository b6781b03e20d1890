# Meshes: loading a 100,000-triangle mesh file (text and binary) beside Assimp's own import of
# the same bytes; mesh.draw() of a 3-subset mesh beside the raw device calls it makes; the wave
# deformation of 10,000 vertices beside a plain pass over the same vertices.
pkg_check_modules(QUILL_BENCH_ASSIMP REQUIRED IMPORTED_TARGET assimp)
quill_benchmark(meshes_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/meshes_bench.cpp
  LIBS quill_render_meshes quill_render_textures quill_platform_mesh quill_core quill_store
       PkgConfig::QUILL_BENCH_ASSIMP)
