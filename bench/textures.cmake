# The texture blur (against the direct sum) and the tileable noise.
quill_benchmark(textures_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/textures_bench.cpp
          ${CMAKE_SOURCE_DIR}/render/textures/gaussian_blur.cpp
          ${CMAKE_SOURCE_DIR}/render/textures/blur_runs.cpp
          ${CMAKE_SOURCE_DIR}/render/textures/blur_windows.cpp
          ${CMAKE_SOURCE_DIR}/render/textures/improved_noise.cpp
          ${CMAKE_SOURCE_DIR}/render/textures/tileable_noise.cpp)
