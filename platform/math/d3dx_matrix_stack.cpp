// The graphics helper library's matrix stack: a growable stack of matrices whose bottom entry
// never goes away, with the load, multiply, rotate, scale and translate operations on its top.
// The plain forms apply the new transform after the top one, the Local forms before it.
#include <new>
#include <vector>

#include "platform/math/d3dx_math.h"

namespace {

// entries.back() is the top. The constructor starts with one identity entry, and Pop never removes
// the last one, so back() always exists. The reference count starts at 1 for the creator.
class MatrixStack final : public ID3DXMatrixStack {
 public:
  MatrixStack() : entries(1) { D3DXMatrixIdentity(&entries.back()); }

  ULONG AddRef() override { return ++references; }

  ULONG Release() override {
    const ULONG remaining = --references;
    // Once the count reaches zero the object deletes itself, and no pointer to it or from GetTop
    // may be used afterwards.
    if (remaining == 0) delete this;
    return remaining;
  }

  HRESULT Pop() override {
    // On the bottom entry, Pop does nothing and still reports D3D_OK.
    if (entries.size() > 1) entries.pop_back();
    return D3D_OK;
  }

  HRESULT Push() override {
    try {
      // The top is duplicated, so the following edits change the copy and a later Pop restores the
      // previous matrix.
      entries.push_back(entries.back());
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return D3D_OK;
  }

  HRESULT LoadIdentity() override {
    D3DXMatrixIdentity(&entries.back());
    return D3D_OK;
  }

  HRESULT LoadMatrix(const D3DXMATRIX* m) override {
    entries.back() = *m;
    return D3D_OK;
  }

  HRESULT MultMatrix(const D3DXMATRIX* m) override {
    // top = top * m, so m applies after the current transform.
    D3DXMatrixMultiply(&entries.back(), &entries.back(), m);
    return D3D_OK;
  }

  HRESULT MultMatrixLocal(const D3DXMATRIX* m) override {
    // top = m * top, so m applies before the current transform, in the local frame.
    D3DXMatrixMultiply(&entries.back(), m, &entries.back());
    return D3D_OK;
  }

  HRESULT RotateAxis(const D3DXVECTOR3* axis, float angle) override {
    return after(rotationAxis(axis, angle));
  }
  HRESULT RotateAxisLocal(const D3DXVECTOR3* axis, float angle) override {
    return before(rotationAxis(axis, angle));
  }
  HRESULT RotateYawPitchRoll(float yaw, float pitch, float roll) override {
    return after(rotationYawPitchRoll(yaw, pitch, roll));
  }
  HRESULT RotateYawPitchRollLocal(float yaw, float pitch, float roll) override {
    return before(rotationYawPitchRoll(yaw, pitch, roll));
  }
  HRESULT Scale(float x, float y, float z) override { return after(scaling(x, y, z)); }
  HRESULT ScaleLocal(float x, float y, float z) override { return before(scaling(x, y, z)); }
  HRESULT Translate(float x, float y, float z) override { return after(translation(x, y, z)); }
  HRESULT TranslateLocal(float x, float y, float z) override {
    return before(translation(x, y, z));
  }

  // The pointer refers into the vector, so a Push that reallocates can invalidate it.
  D3DXMATRIX* GetTop() override { return &entries.back(); }

 private:
  // Every named transform is built by value with the matching helper and routed through one of
  // these two.
  HRESULT after(const D3DXMATRIX& m) { return MultMatrix(&m); }
  HRESULT before(const D3DXMATRIX& m) { return MultMatrixLocal(&m); }

  static D3DXMATRIX rotationAxis(const D3DXVECTOR3* axis, float angle) {
    D3DXMATRIX m;
    return *D3DXMatrixRotationAxis(&m, axis, angle);
  }
  static D3DXMATRIX rotationYawPitchRoll(float yaw, float pitch, float roll) {
    D3DXMATRIX m;
    return *D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
  }
  static D3DXMATRIX scaling(float x, float y, float z) {
    D3DXMATRIX m;
    return *D3DXMatrixScaling(&m, x, y, z);
  }
  static D3DXMATRIX translation(float x, float y, float z) {
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, x, y, z);
  }

  std::vector<D3DXMATRIX> entries;
  ULONG references = 1;
};

}  // namespace

HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack) {
  // A null out-pointer is rejected. A failed nothrow allocation leaves *stack null and returns
  // E_OUTOFMEMORY.
  if (!stack) return D3DERR_INVALIDCALL;
  *stack = new (std::nothrow) MatrixStack();
  return *stack ? D3D_OK : E_OUTOFMEMORY;
}
