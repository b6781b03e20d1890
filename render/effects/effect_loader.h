// The data handler that compiles effect files into EffectData for the data store.
#pragma once

#include <memory>

#include <cstdint>
#include <string>

#include "render/effects/effect_handle.h"
#include "store/rw_data_handler.h"

// Compiles the file's bytes into a new EffectData.  A file that does not compile gives no
// object; the compiler's messages go to standard error framed as "Effect compilation error".
class RwDataHandler_Effect : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  std::unique_ptr<RwDataHandler> clone() const override {
    return std::make_unique<RwDataHandler_Effect>(*this);
  }

  std::string text;
  // The file being compiled: the messages name it, and its `#include`s resolve beside it.
  std::string fileName;
};
