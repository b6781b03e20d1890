# Physics: one 0.01 s step of 1,000 boxes falling into a static pile beside Bullet's own step of
# the same world, and the replay of a 1,000-body recording beside a binary-search replay.
quill_benchmark(physics_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp
  LIBS quill_physics)
