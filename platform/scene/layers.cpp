/*
 * Keeps one process-wide table of layer names, built on first use and filled from the front, so a
 * layer's index never changes once given out. Lookups scan only the used entries.
 */
#include "platform/scene/layers.h"

#include <array>

namespace platform {
namespace {

struct Table {
  std::array<std::string, Layers::kCount> names;
  int used = 1;
  Table() { names[0] = "Default"; }
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

int Layers::Find(std::string_view name) {
  Table& t = TheTable();
  for (int i = 0; i < t.used; ++i) {
    if (t.names[i] == name) return i;
  }
  return -1;
}

int Layers::NameToLayer(std::string_view name) {
  int found = Find(name);
  if (found >= 0) return found;
  Table& t = TheTable();
  // With `used` at 31 a new name still gets index 31, and the table is then full.
  if (t.used >= kCount || name.empty()) return -1;
  t.names[t.used] = std::string(name);
  return t.used++;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string kNone;
  Table& t = TheTable();
  return layer >= 0 && layer < t.used ? t.names[layer] : kNone;
}

}  // namespace platform
