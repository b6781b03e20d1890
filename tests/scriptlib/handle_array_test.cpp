// The fixed-length handle arrays: empty elements, shared resources on copy, ignored indexes
// outside the array, and release of every element. A small resource type of the test's own
// stands for the texture, mesh and physics-object handles.
#include <gtest/gtest.h>

#include <new>

#include "scriptlib/handle_array.h"
#include "store/rw_smart_pointer.h"
#include "tests/scriptlib/script_runner.h"

namespace {

// Counts Resources constructed minus destroyed. A value of 0 after the scripts have run shows that
// every handle, including copies held in arrays, released its resource.
int liveResources = 0;

// handles is the counter whose address makeResource hands to bind, so the smart pointer counts
// shares in the resource itself.
struct Resource {
  explicit Resource(int v) : value(v) { ++liveResources; }
  ~Resource() { --liveResources; }
  int32_t handles = 0;
  int value;
};

using ResourceHandle = RwSmartPointer<Resource, DeleteDestruct, TypeNameFunctor>;

// Allocates a Resource and binds a fresh handle to it and to its own counter; returning the handle
// transfers that share to the caller.
ResourceHandle makeResource(int value) {
  ResourceHandle handle;
  auto* resource = new Resource(value);
  handle.bind(resource, &resource->handles, true);
  return handle;
}
// An empty handle reads as 0, which is how the scripts recognise empty array elements.
int valueOf(const ResourceHandle& handle) { return handle ? handle->value : 0; }
int sharesOf(const ResourceHandle& handle) { return handle.useCount(); }

// These four wrappers let the engine build, copy, destroy and assign the handle in memory the
// engine owns, using placement new and an explicit destructor call.
void construct(ResourceHandle* self) { new (self) ResourceHandle(); }
void copy(const ResourceHandle& other, ResourceHandle* self) { new (self) ResourceHandle(other); }
void destruct(ResourceHandle* self) { self->~ResourceHandle(); }
ResourceHandle& assign(const ResourceHandle& other, ResourceHandle* self) {
  return *self = other;
}

// "resource" must be registered, with its behaviours and functions, before registerHandleArray,
// because the array's declarations name "resource".
void registerResourceAndArray(asIScriptEngine* engine) {
  requireRegistered(engine->RegisterObjectType("resource", sizeof(ResourceHandle),
                                               asOBJ_VALUE | asGetTypeTraits<ResourceHandle>()),
                    "resource");
  const ScriptBehaviour behaviours[] = {
      {asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(construct)},
      {asBEHAVE_CONSTRUCT, "void f(const resource &in)", asFUNCTION(copy)},
      {asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destruct)},
  };
  registerBehaviours(engine, "resource", behaviours);
  const ScriptFunction methods[] = {
      {"resource &opAssign(const resource &in)", asFUNCTION(assign)}};
  registerMethods(engine, "resource", methods);
  const ScriptFunction functions[] = {
      {"resource makeResource(int)", asFUNCTION(makeResource)},
      {"int valueOf(const resource &in)", asFUNCTION(valueOf)},
      {"int sharesOf(const resource &in)", asFUNCTION(sharesOf)},
  };
  registerFunctions(engine, functions);
  registerHandleArray<ResourceHandle>(engine, "arrayResource", "resource");
}

// sharedAfterCopy returns 7 * 10 + 3: copying the array shares the element, which is held by a, by
// b and by x. assignedArray returns 0 because b = a copies the (empty) elements, so a later set on
// a does not reach b. Indexes 2 and -1 are ignored by set.
TEST(HandleArray, ElementsAreSharedHandles) {
  ScriptRunner runner(registerResourceAndArray);
  ASSERT_EQ(runner.compile(R"(
    int emptyElement() { arrayResource a(3); resource t = makeResource(5); a.get(0, t); return valueOf(t); }
    int sharedAfterCopy() {
      arrayResource a(3);
      a.set(1, makeResource(7));
      arrayResource b = a;
      resource x;
      b.get(1, x);
      return valueOf(x) * 10 + sharesOf(x);
    }
    int assignedArray() { arrayResource a(2); arrayResource b; b = a; a.set(0, makeResource(4)); resource x; b.get(0, x); return valueOf(x); }
    int outside() { arrayResource a(2); a.set(2, makeResource(9)); a.set(-1, makeResource(9)); resource x; a.get(1, x); return valueOf(x); }
  )"),
            "");
  // get from an empty element replaces t's resource with an empty handle, so 0 comes back instead
  // of 5.
  EXPECT_EQ(runner.run<int>("int emptyElement()"), 0);
  EXPECT_EQ(runner.run<int>("int sharedAfterCopy()"), 73);
  EXPECT_EQ(runner.run<int>("int assignedArray()"), 0);
  EXPECT_EQ(runner.run<int>("int outside()"), 0);
  EXPECT_EQ(liveResources, 0);
}

// Uses the array natively, without a script engine: out-of-range gets leave the output handle and
// its resource untouched.
TEST(HandleArray, GetOutsideLeavesTheOutputAlone) {
  HandleArray<ResourceHandle> array(2);
  ResourceHandle kept = makeResource(3);
  array.get(2, kept);
  array.get(-1, kept);
  EXPECT_EQ(valueOf(kept), 3);
}

}  // namespace
