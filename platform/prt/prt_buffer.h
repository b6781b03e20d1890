// The PRT buffer object behind ID3DXPRTBuffer, with direct access for the engine and the
// compressor.
#pragma once

#include <vector>

#include "platform/gfx/resources.h"
#include "platform/prt/d3dx_prt.h"

namespace prt {

// Reference counting comes from gfx::RefCounted. The engine and the compressor read and write the
// floats through sample() and stride() instead of LockBuffer.
class PRTBuffer final : public gfx::RefCounted<ID3DXPRTBuffer> {
 public:
  PRTBuffer(UINT samples, UINT coefficients, UINT channels);

  UINT GetNumSamples() override { return samples_; }
  UINT GetNumCoeffs() override { return coefficients_; }
  UINT GetNumChannels() override { return channels_; }
  HRESULT LockBuffer(UINT start, UINT count, float** data) override;
  // Does nothing, because LockBuffer hands out a pointer straight into data_, which is sized only
  // in the constructor.
  HRESULT UnlockBuffer() override { return D3D_OK; }
  HRESULT ScaleBuffer(float scale) override;
  HRESULT AddBuffer(ID3DXPRTBuffer* buffer) override;

  bool sameShape(const PRTBuffer& other) const;
  // Floats per sample: for example, order 3 (9 coefficients) in 3 channels gives 27.
  UINT stride() const { return coefficients_ * channels_; }
  float* sample(UINT index) { return data_.data() + static_cast<size_t>(index) * stride(); }
  const float* sample(UINT index) const {
    return data_.data() + static_cast<size_t>(index) * stride();
  }

 private:
  UINT samples_, coefficients_, channels_;
  std::vector<float> data_;
};

}  // namespace prt
