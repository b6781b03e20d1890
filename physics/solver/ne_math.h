// The solver's value types: a vector, a quaternion and a 3x3 rotation in the row-vector
// convention of the rest of the player (row i of a neM3 is the body's i-th axis in world
// space), so a caller copies them into its own matrices without transposing.
#pragma once

struct neV3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct neQ {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct neM3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// The inertia tensor (its diagonal) of a solid box of the given edge lengths and mass.
inline neV3 neBoxInertiaTensor(const neV3& size, float mass) {
  const float k = mass / 12.0f;
  return {k * (size.y * size.y + size.z * size.z), k * (size.x * size.x + size.z * size.z),
          k * (size.x * size.x + size.y * size.y)};
}
