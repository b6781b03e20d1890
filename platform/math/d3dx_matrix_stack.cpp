// The graphics helper library's matrix stack: a growable stack of matrices whose bottom entry
// never goes away, with the load, multiply, rotate, scale and translate operations on its top.
// The plain forms apply the new transform after the top one, the Local forms before it.
#include <new>
#include <vector>

#include "platform/math/d3dx_math.h"

namespace {

class MatrixStack final : public ID3DXMatrixStack {
 public:
  MatrixStack() : entries(1) { D3DXMatrixIdentity(&entries.back()); }

  ULONG AddRef() override { return ++references; }

  ULONG Release() override {
    const ULONG remaining = --references;
    if (remaining == 0) delete this;
    return remaining;
  }

  HRESULT Pop() override {
    if (entries.size() > 1) entries.pop_back();
    return D3D_OK;
  }

  HRESULT Push() override {
    try {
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
    D3DXMatrixMultiply(&entries.back(), &entries.back(), m);
    return D3D_OK;
  }

  HRESULT MultMatrixLocal(const D3DXMATRIX* m) override {
    D3DXMatrixMultiply(&entries.back(), m, &entries.back());
    return D3D_OK;
  }

  HRESULT RotateAxis(const D3DXVECTOR3* axis, float angle) override {
    D3DXMATRIX rotation;
    return MultMatrix(D3DXMatrixRotationAxis(&rotation, axis, angle));
  }

  HRESULT RotateAxisLocal(const D3DXVECTOR3* axis, float angle) override {
    D3DXMATRIX rotation;
    return MultMatrixLocal(D3DXMatrixRotationAxis(&rotation, axis, angle));
  }

  HRESULT RotateYawPitchRoll(float yaw, float pitch, float roll) override {
    D3DXMATRIX rotation;
    return MultMatrix(D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll));
  }

  HRESULT RotateYawPitchRollLocal(float yaw, float pitch, float roll) override {
    D3DXMATRIX rotation;
    return MultMatrixLocal(D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll));
  }

  HRESULT Scale(float x, float y, float z) override {
    D3DXMATRIX scaling;
    return MultMatrix(D3DXMatrixScaling(&scaling, x, y, z));
  }

  HRESULT ScaleLocal(float x, float y, float z) override {
    D3DXMATRIX scaling;
    return MultMatrixLocal(D3DXMatrixScaling(&scaling, x, y, z));
  }

  HRESULT Translate(float x, float y, float z) override {
    D3DXMATRIX translation;
    return MultMatrix(D3DXMatrixTranslation(&translation, x, y, z));
  }

  HRESULT TranslateLocal(float x, float y, float z) override {
    D3DXMATRIX translation;
    return MultMatrixLocal(D3DXMatrixTranslation(&translation, x, y, z));
  }

  D3DXMATRIX* GetTop() override { return &entries.back(); }

 private:
  std::vector<D3DXMATRIX> entries;
  ULONG references = 1;
};

}  // namespace

HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack) {
  if (!stack) return D3DERR_INVALIDCALL;
  *stack = new (std::nothrow) MatrixStack();
  return *stack ? D3D_OK : E_OUTOFMEMORY;
}
