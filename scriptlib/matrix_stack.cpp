// The shared matrix-stack proxy behind the script `matrixStack` (see matrix_stack.h).
#include "scriptlib/matrix_stack.h"

#include "core/process_state.h"
#include "platform/gfx/d3d9.h"

MatrixStackProxy::MatrixStackProxy() { D3DXCreateMatrixStack(0, &stack); }

MatrixStackProxy::~MatrixStackProxy() {
  if (stack) stack->Release();
}

matrixStack newMatrixStack() {
  matrixStack handle;
  auto* proxy = new MatrixStackProxy();
  handle.bind(proxy, &proxy->handleCount, true);
  return handle;
}

// Push copies the top, LoadMatrix overwrites that copy with the device's world, and Push copies it
// again, so the saved world sits just below the new top.
void pushWorldMatrix(MatrixStackProxy& proxy) {
  ++proxy.depth;
  proxy.stack->Push();
  D3DXMATRIX world;
  device->GetTransform(D3DTS_WORLD, &world);
  proxy.stack->LoadMatrix(&world);
  ++proxy.depth;
  proxy.stack->Push();
}

// Discards the top, sets the device's world from the saved level beneath it, then discards that
// level too, so the old top returns.
void popWorldMatrix(MatrixStackProxy& proxy) {
  --proxy.depth;
  proxy.stack->Pop();
  device->SetTransform(D3DTS_WORLD, proxy.stack->GetTop());
  --proxy.depth;
  proxy.stack->Pop();
}
