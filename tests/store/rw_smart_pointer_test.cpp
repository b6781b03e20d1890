// Handles: sharing, counting, destruction by policy, and the text handle.
#include "store/rw_smart_pointer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "tests/store/store_test_support.h"

using store_test::Probe;
using store_test::ProbeHandle;

namespace {

struct ReleaseCounter {
  int references = 1;
  void Release() { --references; }
};
struct ReleaseCounterNameFunctor {
  const char* operator()() const { return "ReleaseCounter"; }
};
using ReleaseHandle =
    RwSmartPointer<ReleaseCounter, DXReleaseDestruct, ReleaseCounterNameFunctor>;

// Counters live in a deque because emplace_back on a deque never moves existing elements, so
// pointers handed to bind stay valid.
class HandleTest : public ::testing::Test {
 protected:
  // Probe::alive is static and shared by all tests, so it is reset first.
  void SetUp() override { Probe::alive = 0; }
  int32_t* newCounter() { return &counters.emplace_back(0); }
  std::deque<int32_t> counters;
};

// All copies share one counter: it is 1, then 3 with two more copies, and back to 1 as they leave
// scope. The last copy deletes the Probe and leaves the counter at 0.
TEST_F(HandleTest, CopiesShareOneObjectAndTheLastCopyDestroysIt) {
  {
    ProbeHandle first;
    first.bind(new Probe("a"), newCounter(), true);
    EXPECT_EQ(first.useCount(), 1);
    {
      ProbeHandle second = first;
      ProbeHandle third;
      third = second;
      EXPECT_EQ(first.get(), third.get());
      EXPECT_EQ(first.useCount(), 3);
    }
    EXPECT_EQ(first.useCount(), 1);
    EXPECT_EQ(Probe::alive, 1);
  }
  EXPECT_EQ(Probe::alive, 0);
  EXPECT_EQ(counters.front(), 0);
}

TEST_F(HandleTest, AssigningTheSameObjectLeavesTheCounterAlone) {
  ProbeHandle first;
  first.bind(new Probe("a"), newCounter(), true);
  ProbeHandle second = first;
  // Self-assignment, and assigning an object the handle already holds, must not change the count
  // of 2.
  first = first;
  second.assign(first);
  EXPECT_EQ(first.useCount(), 2);
  EXPECT_EQ(Probe::alive, 1);
}

TEST_F(HandleTest, AssigningEmptyToTheLastCopyDestroysTheObject) {
  ProbeHandle handle;
  handle.bind(new Probe("a"), newCounter(), true);
  handle.assign(ProbeHandle());
  EXPECT_EQ(Probe::alive, 0);
  EXPECT_FALSE(handle);
  EXPECT_EQ(counters.front(), 0);
}

TEST_F(HandleTest, AssigningAnotherObjectReleasesTheOldOne) {
  ProbeHandle a, b;
  a.bind(new Probe("a"), newCounter(), true);
  b.bind(new Probe("b"), newCounter(), true);
  a = b;
  EXPECT_EQ(Probe::alive, 1);
  EXPECT_EQ(a->bytes, "b");
  EXPECT_EQ(b.useCount(), 2);
}

// Bound without ownership, the handle still brings the counter down to 0, but it never deletes the
// stack Probe.
TEST_F(HandleTest, AHandleThatDoesNotOwnNeverDestroys) {
  Probe probe("kept");
  {
    ProbeHandle handle;
    handle.bind(&probe, newCounter(), false);
    ProbeHandle copy = handle;
  }
  EXPECT_EQ(Probe::alive, 1);
  EXPECT_EQ(counters.front(), 0);
}

// The clone shares the counter, making 2; deleting the clone leaves Release uncalled, and only
// dropping the last handle calls Release once.
TEST_F(HandleTest, CloneSharesAndReleaseCallsRelease) {
  ReleaseCounter com;
  ReleaseHandle handle;
  handle.bind(&com, newCounter(), true);
  std::unique_ptr<RwSmartPointerAbstract> clone(handle.clone());
  EXPECT_EQ(handle.useCount(), 2);
  clone.reset();
  EXPECT_EQ(com.references, 1);
  handle = ReleaseHandle();
  EXPECT_EQ(com.references, 0);
}

TEST_F(HandleTest, AHandleOfAnotherKindIsNotAssigned) {
  ReleaseCounter com;
  ReleaseHandle texture;
  texture.bind(&com, newCounter(), false);
  ProbeHandle probe;
  probe.bind(new Probe("p"), newCounter(), true);
  // Assigning from a handle of another object type leaves both handles unchanged.
  probe.assign(texture);
  EXPECT_EQ(probe->bytes, "p");
  EXPECT_EQ(texture.useCount(), 1);
}

// A null object makes the handle false, and dropping that handle calls nothing on the object.
TEST_F(HandleTest, NullObjectsAreNeverReleased) {
  ReleaseHandle handle;
  handle.bind(nullptr, newCounter(), true);
  EXPECT_FALSE(handle);
  handle = ReleaseHandle();
  EXPECT_EQ(counters.front(), 0);
}

TEST_F(HandleTest, TypeNames) {
  EXPECT_STREQ(ReleaseHandle().typeName(), "ReleaseCounter");
  // TypeNameFunctor answers "Undefined" here, while the text handle names itself "Data".
  EXPECT_STREQ(ProbeHandle().typeName(), "Undefined");
  EXPECT_STREQ(RwTextHandle().typeName(), "Data");
}

TEST_F(HandleTest, TheLastTextHandleFreesTheText) {
  RwTextHandle text;
  text.bind(new char[4]{'a', 'b', 'c', 0}, newCounter(), true);
  RwTextHandle copy;
  copy.assign(text);
  EXPECT_EQ(copy.useCount(), 2);
  // Dropping the original leaves the copy still holding the text.
  text = RwTextHandle();
  EXPECT_STREQ(copy.get(), "abc");
  copy = RwTextHandle();  // frees the text: the leak check of the sanitizer build sees it
  EXPECT_EQ(counters.front(), 0);
}

}  // namespace
