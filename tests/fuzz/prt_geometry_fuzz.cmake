# The PRT engine and compressor on meshes as strangers' files can make them: any positions,
# normals (NaN, infinite, zero), indices and attributes.
quill_fuzzer(prt_geometry_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prt_geometry_fuzz.cpp
  LIBS quill_platform_prt)
