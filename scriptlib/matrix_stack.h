// The script `matrixStack`: a resource handle to one MatrixStackProxy, so copies of a script
// value share one stack and the last copy deletes it. The proxy keeps the helper library's
// matrix stack and a depth counter that every push and pop level moves.
//
// Use: `matrixStack stack = newMatrixStack();` then `stack->stack->Push()`, ... ; a copy of
// `stack` shares the proxy.
#pragma once

#include <cstdint>

#include "platform/math/d3dx_math.h"
#include "store/rw_smart_pointer.h"

struct MatrixStackProxy {
  MatrixStackProxy();
  ~MatrixStackProxy();
  MatrixStackProxy(const MatrixStackProxy&) = delete;
  MatrixStackProxy& operator=(const MatrixStackProxy&) = delete;

  // The handles' shared counter lives with the proxy so that it goes when the proxy goes.
  int32_t handleCount = 0;
  int32_t depth = 0;
  ID3DXMatrixStack* stack = nullptr;
};

using matrixStack = RwSmartPointer<MatrixStackProxy, DeleteDestruct, TypeNameFunctor>;

// A handle to a new proxy: depth 0 and a stack holding the identity.
matrixStack newMatrixStack();

// The device's world transform saved on the stack (pushWM) and restored from it (popWM):
// two stack levels per pair.
void pushWorldMatrix(MatrixStackProxy& proxy);
void popWorldMatrix(MatrixStackProxy& proxy);
