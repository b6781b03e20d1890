/*
 * Draws a vertexBuffer either in the current world space or as a camera-facing sprite. Each sprite
 * variant builds a world matrix from a sprite basis, puts it in place of the device's world
 * transform around drawSubsets, and then restores the previous transform. The variants differ in
 * the basis (with or without the fudge angles, or with another up vector) and in a local matrix
 * applied first, in the sprite's own frame. A null handle pointer or an empty handle draws
 * nothing.
 */
#include "render/geometry/vertex_buffer_draw.h"

#include "core/process_state.h"
#include "render/geometry/effect_pass.h"
#include "render/geometry/sprite_basis.h"

namespace {

VertexBufferData* dataOf(VertexBufferHandle* self) { return self ? self->get() : nullptr; }

// Draws subsets [first, first + count); an untextured buffer unbinds stage 0 around the draws.
void drawSubsets(VertexBufferData* data, int first, int count) {
  // GetTexture adds a reference to the texture it returns, and that reference is released once the
  // texture is rebound.
  IDirect3DBaseTexture9* saved = nullptr;
  if (!data->textured) {
    device->GetTexture(0, &saved);
    device->SetTexture(0, nullptr);
  }
  device->SetFVF(data->format);
  device->SetStreamSource(0, data->buffer, 0, UINT(data->stride));
  for (int s = first; s < first + count; ++s)
    device->DrawPrimitive(data->primitiveType, UINT(s * data->verticesPerSubset),
                          UINT(data->primitivesPerSubset));
  // When the buffer is textured, or stage 0 held nothing, stage 0 is left as it is.
  if (saved) {
    device->SetTexture(0, saved);
    saved->Release();
  }
}

// The buffer drawn whole under `world`, the previous world transform put back afterwards.
void drawWithWorld(VertexBufferData* data, const D3DXMATRIX& world) {
  D3DXMATRIX previous;
  device->GetTransform(D3DTS_WORLD, &previous);
  device->SetTransform(D3DTS_WORLD, &world);
  drawSubsets(data, 0, data->subsetCount);
  device->SetTransform(D3DTS_WORLD, &previous);
}

// `local` × B × S × T(position): `local` acts in the sprite's own frame.
D3DXMATRIX spriteWorldWithLocal(const D3DXMATRIX& local, const SpriteBasis& basis,
                                const vector3& position, float size) {
  // Multiplying local by the sprite matrix applies local before the basis, the scale and the
  // translation, so offsets and angles are in quad units and scale with size.
  const D3DXMATRIX sprite = spriteWorldMatrix(basis, position, size);
  D3DXMATRIX world;
  D3DXMatrixMultiply(&world, &local, &sprite);
  return world;
}

D3DXMATRIX offsetMatrix(const vector3& offset) {
  D3DXMATRIX t;
  D3DXMatrixTranslation(&t, offset.x, offset.y, offset.z);
  return t;
}

// Turning the corners about the local z axis turns R and U about F by the same angle.
D3DXMATRIX turnMatrix(float angle) {
  D3DXMATRIX r;
  D3DXMatrixRotationZ(&r, angle);
  return r;
}

}  // namespace

void vertexBufferDraw(VertexBufferHandle* self) {
  // The buffer is drawn in whatever world transform is currently set.
  if (VertexBufferData* data = dataOf(self)) drawSubsets(data, 0, data->subsetCount);
}

// A subset the buffer does not have would draw vertices past its end: nothing is drawn.
void vertexBufferDrawSubset(VertexBufferHandle* self, int subset) {
  VertexBufferData* data = dataOf(self);
  if (data && subset >= 0 && subset < data->subsetCount) drawSubsets(data, subset, 1);
}

void vertexBufferDraw2D(VertexBufferHandle* self, const vector3& position, float size) {
  if (VertexBufferData* data = dataOf(self))
    drawWithWorld(data, spriteWorldMatrix(cameraSpriteBasis(), position, size));
}

void vertexBufferDraw2DWithEffect(VertexBufferHandle* self, const vector3& position,
                                  const float& size, EffectHandle& effect) {
  VertexBufferData* data = dataOf(self);
  if (!data) return;
  // This variant uses no fudge angles. The world transform is set before the pass begins, because
  // beginEffectPassZero fills the effect's parameters from the current transforms.
  const D3DXMATRIX world = spriteWorldMatrix(cameraSpriteBasisWithoutFudge(), position, size);
  D3DXMATRIX previous;
  device->GetTransform(D3DTS_WORLD, &previous);
  device->SetTransform(D3DTS_WORLD, &world);
  beginEffectPassZero(&effect);
  drawSubsets(data, 0, data->subsetCount);
  endEffectPassZero(&effect);
  device->SetTransform(D3DTS_WORLD, &previous);
}

void vertexBufferDraw2DOffset(VertexBufferHandle* self, const vector3& position,
                              const float& size, const vector3& offset) {
  if (VertexBufferData* data = dataOf(self))
    drawWithWorld(data, spriteWorldWithLocal(offsetMatrix(offset), cameraSpriteBasis(), position,
                                             size));
}

void vertexBufferDraw2DRotate(VertexBufferHandle* self, const vector3& position,
                              const float& size, const float& angle) {
  if (VertexBufferData* data = dataOf(self))
    drawWithWorld(data,
                  spriteWorldWithLocal(turnMatrix(angle), cameraSpriteBasis(), position, size));
}

void vertexBufferDraw2DUp(VertexBufferHandle* self, const vector3& position, const float& size,
                          const vector3& up) {
  if (VertexBufferData* data = dataOf(self))
    drawWithWorld(data, spriteWorldMatrix(cameraSpriteBasisWithUp(up), position, size));
}

void vertexBufferDraw2DRotateOffset(VertexBufferHandle* self, const vector3& position,
                                    const float& size, const float& angle,
                                    const vector3& offset) {
  VertexBufferData* data = dataOf(self);
  if (!data) return;
  D3DXMATRIX local;
  // The offset applies first and the turn second, so the offset turns with the angle: offset (1,
  // 0, 0) and angle π/2 put a vertex at the origin at (0, 1, 0) in the sprite's frame.
  const D3DXMATRIX offsetThenTurn[2] = {offsetMatrix(offset), turnMatrix(angle)};
  D3DXMatrixMultiply(&local, &offsetThenTurn[0], &offsetThenTurn[1]);
  drawWithWorld(data, spriteWorldWithLocal(local, cameraSpriteBasis(), position, size));
}
