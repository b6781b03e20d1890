# Skinned meshes: a 30-bone, 5,000-vertex tube animated and drawn per frame on the recording
# device; loading the same file beside Assimp's own import of the bytes.
pkg_check_modules(QUILL_BENCH_SKIN_ASSIMP REQUIRED IMPORTED_TARGET assimp)
quill_benchmark(skinned_meshes_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/skinned_meshes_bench.cpp
  LIBS quill_render_skinned_meshes quill_render_textures quill_platform_mesh quill_core quill_store
       PkgConfig::QUILL_BENCH_SKIN_ASSIMP)
