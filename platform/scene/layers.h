#pragma once
// Named layers: up to 32, as a physics layer mask needs. Index 0 is "Default". Names are added on
// first use so scene files can name the layers they need.

#include <string>
#include <string_view>

namespace platform {

class Layers {
 public:
  static constexpr int kCount = 32;

  // The layer's index; a new name takes the next free index. -1 when all 32 are taken.
  static int NameToLayer(std::string_view name);
  // The index of a known name, or -1; never adds.
  static int Find(std::string_view name);
  static const std::string& LayerToName(int layer);
};

}  // namespace platform
