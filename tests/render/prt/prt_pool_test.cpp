// The pools and the lighting order: shared entries by key, lighting names and the light
// schemes they create, instances per combined key, and the order read from the coefficient
// count.
#include <gtest/gtest.h>

#include "render/prt/prt_lighting.h"
#include "render/prt/prt_natives.h"
#include "tests/render/prt/prt_mesh_fixture.h"

namespace {

using PrtPoolTest = PrtFixture;

TEST(PrtLightingOrder, IsTheSmallestOrderHoldingTheCoefficients) {
  const std::pair<int32_t, int> cases[] = {{0, 1}, {1, 1}, {4, 2}, {9, 3}, {10, 4}, {36, 6}};
  for (const auto& [coefficients, order] : cases) EXPECT_EQ(lightingOrder(coefficients), order) << coefficients;
}

TEST_F(PrtPoolTest, AnUnknownKeyGetsAFreshEntryWithTheDefaults) {
  PrtHandle entry = createSharedPRT("statue");
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->hasPrtData());
  EXPECT_FALSE(entry->mesh);
  EXPECT_EQ(entry->lightingName, "prt");
  EXPECT_EQ(entry->numRays, 1024);
  EXPECT_EQ(entry->numBounces, 1);
  EXPECT_EQ(entry->order, 6);
  EXPECT_EQ(entry->numChannels, 3);
  EXPECT_FLOAT_EQ(entry->minEdgeLength, 0.03f);
  EXPECT_FLOAT_EQ(entry->adaptiveThreshold, 0.00008f);
  EXPECT_EQ(createSharedPRT("statue").get(), entry.get());
}

TEST_F(PrtPoolTest, ALightingNameMakesAnEmptySchemeOnlyForAnExistingEntry) {
  PrtHandle fresh = createSharedPRTWithLighting("new", "dusk");
  EXPECT_EQ(fresh->lightingName, "dusk");
  EXPECT_EQ(lightSchemes.count("dusk"), 0u);

  createSharedPRT("old");
  PrtHandle existing = createSharedPRTWithLighting("old", "dawn");
  EXPECT_EQ(existing->lightingName, "dawn");
  ASSERT_EQ(lightSchemes.count("dawn"), 1u);
  EXPECT_TRUE(lightSchemes["dawn"].empty());

  lightSchemes["dawn"].resize(2);
  createSharedPRTWithLighting("old", "dawn");
  EXPECT_EQ(lightSchemes["dawn"].size(), 2u);  // an existing scheme is kept
}

TEST_F(PrtPoolTest, InstancesAreComputedOncePerCombinedKeyWithTheTemplatesSettings) {
  PrtHandle pattern = createSharedPRT("pattern");
  pattern->numRays = 32;
  pattern->order = 2;
  pattern->numChannels = 1;
  pattern->numBounces = 2;
  const PrtMeshHandle mesh = square();
  PrtHandle first, second, other;
  newInstanceForMesh(&pattern, "a", "b", "c", mesh, PrtMeshHandle(), first);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->hasPrtData());
  EXPECT_EQ(first->numCoeffs, 4);
  EXPECT_EQ(first->numRays, 32);
  EXPECT_EQ(first->numBounces, 2);
  EXPECT_EQ(first->prtConstants.size(), 4u + 24u);
  newInstanceForMesh(&pattern, "a", "b", "c", mesh, PrtMeshHandle(), second);
  EXPECT_EQ(second.get(), first.get());
  newInstanceForMesh(&pattern, "a", "bc", "", PrtMeshHandle(), PrtMeshHandle(), other);
  EXPECT_EQ(other.get(), first.get());  // the parts are joined into one key
  EXPECT_EQ(prtInstancePool.size(), 1u);

  // Another key on the same mesh computes into a clone of its own: the first keeps its weights.
  PrtHandle blocked;
  newInstanceForMesh(&pattern, "a", "b", "d", mesh, mesh, blocked);
  ASSERT_TRUE(blocked->hasPrtData());
  EXPECT_NE(blocked->mesh.get(), first->mesh.get());

  PrtHandle empty, result;
  newInstanceForMesh(&empty, "x", "y", "z", mesh, PrtMeshHandle(), result);
  EXPECT_FALSE(result);
}

}  // namespace
