// The data handlers that build textures from file bytes for the data store: 2D textures
// (optionally dynamic 32-bit ARGB), volume textures and cube textures.  They always report
// success; a file that cannot be decoded gives a null object, which the store caches like any
// other.
#pragma once

#include <memory>

#include <cstdint>
#include <string>

#include "store/rw_data_handler.h"

class RwDataHandler_Texture : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  std::unique_ptr<RwDataHandler> clone() const override {
    return std::make_unique<RwDataHandler_Texture>(*this);
  }

  bool dynamic = false;
};

class RwDataHandler_VolumeTexture : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  std::unique_ptr<RwDataHandler> clone() const override {
    return std::make_unique<RwDataHandler_VolumeTexture>(*this);
  }
};

class RwDataHandler_CubeTexture : public RwDataHandler {
 public:
  bool load(const void* data, uint32_t size, void*& object, std::string& error) override;
  std::unique_ptr<RwDataHandler> clone() const override {
    return std::make_unique<RwDataHandler_CubeTexture>(*this);
  }
};
