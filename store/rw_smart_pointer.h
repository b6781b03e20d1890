// Reference-counted resource handles: every loaded or created resource (texture, mesh,
// effect, text buffer, physics body, ...) is held through one of these.
//
// Copies of a handle share one object, one box cell holding the object pointer, and one
// int32 counter holding the number of live copies.  The counter lives wherever its creator
// put it: inside the data store's cache entry for loaded objects, or in a zeroed heap cell
// of its own for objects native code makes directly (that cell is never freed).  The copy
// that brings the counter to 0 destroys the object by the handle's policy when it owns it.
//
// Use:
//   using TextureHandle = RwSmartPointer<IDirect3DTexture9, DXReleaseDestruct, TextureNameFunctor>;
//   TextureHandle tex;                       // empty
//   activeStore->load(name, handler, tex, 0, missing);   // the store binds it
//   TextureHandle other = tex;               // shares; counter + 1
//   if (tex) tex->GetLevelCount();           // object access, null when empty
// Native creators: `handle.bind(object, newCounterCell(), true);`
//
// Counters are plain integers: everything runs on the main thread.  Not here: loading (see
// rw_database.h) and building objects from bytes (see rw_data_handler.h).
#pragma once

#include <cstdint>
#include <typeinfo>

// Base of every handle; the data store works only through this interface.
class RwSmartPointerAbstract {
 public:
  virtual ~RwSmartPointerAbstract() = default;
  // Makes this handle share the object of `other`, which must be of the same instantiation.
  virtual void assign(const RwSmartPointerAbstract& other) = 0;
  // Attaches a fresh object and its counter to an empty handle; increments the counter.
  virtual void bind(void* object, int32_t* counter, bool owns) = 0;
  // A new heap handle sharing the same object and counter.
  virtual RwSmartPointerAbstract* clone() const = 0;
  // The resource kind, for diagnostics.
  virtual const char* typeName() const = 0;
  // Puts `object` in the place of the shared object, so every copy sees it, and destroys the
  // old one by the handle's policy; false (nothing changed) for handles that cannot.
  virtual bool replaceObject(void* object) { return false; }
};

// ---- destruct policies: what the last owning copy does to the object -----------------------

template <class T>
struct DXReleaseDestruct {
  static void destroy(T* object) { object->Release(); }
};

template <class T>
struct DeleteDestruct {
  static void destroy(T* object) { delete object; }
};

template <class T>
struct NullDestruct {
  static void destroy(T*) {}
};

// ---- name functors ---------------------------------------------------------------------------

// A part whose handles name their type defines its functor beside its handle type
// (render/<part>/<part>_handle.h); this one serves every handle without a name of its own.
struct TypeNameFunctor {
  const char* operator()() const { return "Undefined"; }
};

// ---- the handles ---------------------------------------------------------------------------

// What both handle kinds share: copies point to one cell and one counter; the copy that takes
// the counter from 1 to 0 frees the cell through `Derived::freeCell`.  The box cell of an
// object that is not owned is freed too: no other copy is left to point at it.
template <class Derived, class Cell>
class RwCountedHandle : public RwSmartPointerAbstract {
 public:
  RwCountedHandle() = default;
  RwCountedHandle(const RwCountedHandle& other) { share(other); }
  RwCountedHandle& operator=(const RwCountedHandle& other) {
    assign(other);
    return *this;
  }
  ~RwCountedHandle() override { release(); }

  // A handle of another instantiation is a programming error; it leaves this one unchanged.
  void assign(const RwSmartPointerAbstract& other) override {
    if (typeid(other) != typeid(Derived)) return;
    const auto& source = static_cast<const RwCountedHandle&>(other);
    if (source.cell == cell) return;
    release();
    share(source);
  }

  void bind(void* object, int32_t* newCounter, bool newOwns) override {
    cell = Derived::makeCell(object);
    counter = newCounter;
    owns = newOwns;
    ++*counter;
  }

  RwSmartPointerAbstract* clone() const override {
    return new Derived(static_cast<const Derived&>(*this));
  }

  // The number of live copies, 0 when empty.
  int32_t useCount() const { return counter ? *counter : 0; }
  bool ownsObject() const { return owns; }

 protected:
  Cell* cell = nullptr;

 private:
  void share(const RwCountedHandle& source) {
    cell = source.cell;
    counter = source.counter;
    owns = source.owns;
    if (counter) ++*counter;
  }

  void release() {
    if (counter) {
      if (*counter < 2) {
        *counter = 0;
        Derived::freeCell(cell, owns);
      } else {
        --*counter;
      }
    }
    cell = nullptr;
    counter = nullptr;
    owns = false;
  }

  int32_t* counter = nullptr;
  bool owns = false;
};

// A handle to one object, held through a box cell; the last owning copy applies the policy.
template <class T, template <class> class DestructPolicy, class NameFunctor>
class RwSmartPointer : public RwCountedHandle<RwSmartPointer<T, DestructPolicy, NameFunctor>, T*> {
 public:
  const char* typeName() const override { return NameFunctor()(); }

  T* get() const { return this->cell ? *this->cell : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  bool replaceObject(void* object) override {
    if (!this->cell) return false;
    T* const old = *this->cell;
    *this->cell = static_cast<T*>(object);
    if (this->ownsObject() && old) DestructPolicy<T>::destroy(old);
    return true;
  }

  static T** makeCell(void* object) { return new T*(static_cast<T*>(object)); }
  // Out of line: inlined, GCC pairs the free in the last copy with reads in copies the
  // counter says are already gone, and warns of a use after free that cannot happen.
  [[gnu::noinline]] static void freeCell(T** box, bool owns) {
    if (owns && *box) DestructPolicy<T>::destroy(*box);
    delete box;
  }
};

// A handle to a heap array (allocated with new[]) that the last copy frees: text buffers.
template <class T>
class RwSmartPointerTyped : public RwCountedHandle<RwSmartPointerTyped<T>, T> {
 public:
  const char* typeName() const override { return "Data"; }

  T* get() const { return this->cell; }
  explicit operator bool() const { return this->cell != nullptr; }

  static T* makeCell(void* object) { return static_cast<T*>(object); }
  static void freeCell(T* data, bool) { delete[] data; }
};

// The handle to a zero-terminated text buffer made by RwDataHandler_Text.
using RwTextHandle = RwSmartPointerTyped<char>;
// The handle to a copy of a file's bytes made by RwDataHandler_Raw or RwDataHandler_SoundWav;
// the bytes are never freed.
using RwRawHandle = RwSmartPointer<char, NullDestruct, TypeNameFunctor>;

// A counter cell for an object made natively (not through the store): zeroed, and never freed,
// since the handles' release leaves the cell behind.  The cells stay reachable from one
// process-wide list.
int32_t* newCounterCell();
