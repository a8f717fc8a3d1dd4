#pragma once
// The data assets of a run, loaded from assets/<path>.json on first use and kept until the
// library goes. Internal to platform/content; reach assets through ContentLibrary.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/content_json.h"
#include "platform/content/data_asset.h"

namespace platform {

class ContentLibrary;

class AssetStore {
 public:
  struct Entry {
    std::unique_ptr<DataAsset> asset;
    bool loading = false;  // being read: a reference cycle back to it gets the asset as it is
    bool failed = false;
    std::vector<std::string> errors;  // the asset file's own error lines
  };

  explicit AssetStore(ContentLibrary& library) : library_(library) {}

  // Null when the file cannot be read, with the reason in `why`.
  Entry* Get(const std::string& path, std::string* why = nullptr);
  const std::map<std::string, Entry>& entries() const { return entries_; }

  // Reads an asset document into a new asset of the type it names, put into `holder` before its
  // fields are read (so references back to it find it). Null when the type is missing or
  // unknown; field errors go to `errors`.
  DataAsset* Read(const Json& doc, const std::string& file, const std::string& assetPath,
                  ContentErrors& errors, std::unique_ptr<DataAsset>& holder);

 private:
  ContentLibrary& library_;
  std::map<std::string, Entry> entries_;  // node-based: entries stay put while others load
};

}  // namespace platform
