// The PRT buffer: one float array, sample-major.
#include "platform/prt/prt_buffer.h"

#include <cstring>

namespace prt {

// The array is zero-filled with samples × coefficients × channels floats; the size is multiplied
// in size_t, so three UINTs cannot wrap before the allocation. For example, 1000 samples of 9
// coefficients in 3 channels take 27,000 floats.
PRTBuffer::PRTBuffer(UINT samples, UINT coefficients, UINT channels)
    : samples_(samples),
      coefficients_(coefficients),
      channels_(channels),
      data_(static_cast<size_t>(samples) * coefficients * channels, 0.0f) {}

HRESULT PRTBuffer::LockBuffer(UINT start, UINT count, float** data) {
  // Compares count with samples_ - start rather than start + count, so the sum cannot overflow.
  // For example, with 10 samples, start 8 and count 3 fail because 3 > 2; start equal to samples_
  // passes only with count 0.
  if (data == nullptr || start > samples_ || count > samples_ - start) return D3DERR_INVALIDCALL;
  *data = data_.data() + static_cast<size_t>(start) * stride();
  return D3D_OK;
}

HRESULT PRTBuffer::ScaleBuffer(float scale) {
  for (float& value : data_) value *= scale;
  return D3D_OK;
}

HRESULT PRTBuffer::AddBuffer(ID3DXPRTBuffer* buffer) {
  auto* other = dynamic_cast<PRTBuffer*>(buffer);
  if (other == nullptr || !sameShape(*other)) return D3DERR_INVALIDCALL;
  // sameShape has already made both arrays the same length, so indexing other->data_ by i stays
  // inside it.
  for (size_t i = 0; i < data_.size(); ++i) data_[i] += other->data_[i];
  return D3D_OK;
}

bool PRTBuffer::sameShape(const PRTBuffer& other) const {
  return samples_ == other.samples_ && coefficients_ == other.coefficients_ &&
         channels_ == other.channels_;
}

}  // namespace prt

HRESULT D3DXCreatePRTBuffer(UINT numSamples, UINT numCoeffs, UINT numChannels,
                            ID3DXPRTBuffer** buffer) {
  // At most three channels: the engine keeps three albedo values per vertex.
  if (buffer == nullptr || numSamples == 0 || numCoeffs == 0 || numChannels == 0 ||
      numChannels > 3) {
    return D3DERR_INVALIDCALL;
  }
  *buffer = new prt::PRTBuffer(numSamples, numCoeffs, numChannels);
  return D3D_OK;
}
