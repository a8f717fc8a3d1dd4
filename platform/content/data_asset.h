#pragma once
// A data asset: a designer record loaded once per run from content/assets/<path>.json and shared
// by every scene that refers to it. It lives for the whole run, so the run-time values it carries
// survive scene loads; scenes hold it through weak handles like any other object.
//
//   class InsectSO : public platform::DataAsset {
//     SINKHOLE_DATA_ASSET(InsectSO)
//    public:
//     int levelToUnlock = 0;
//     static void Fields(platform::FieldList<InsectSO>& f);
//   };

#include <string>

#include "platform/scene/object.h"

namespace platform {

class DataAsset : public Object {
 public:
  DataAsset() = default;
  DataAsset(const DataAsset&) = delete;
  DataAsset& operator=(const DataAsset&) = delete;
  ~DataAsset() override = default;

  virtual const char* TypeName() const = 0;

  // The path it was loaded from, as content files name it ("insects/ant"); empty for an asset
  // made in code.
  const std::string& assetPath() const { return assetPath_; }

 private:
  friend class AssetStore;
  std::string assetPath_;
};

}  // namespace platform

// Put first in every concrete data-asset class.
#define SINKHOLE_DATA_ASSET(Type)                 \
 public:                                          \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override {         \
    return kTypeName;                             \
  }
