/*
 * Keeps one process-wide table of sprites, where an id is a position in the entry list and a map
 * leads from names to ids. Entries hold either pixels or a painter that Get runs on first request,
 * so finding a sprite by name costs no painting. Entries are not removed, which keeps ids valid
 * for the whole run.
 */
#include "platform/ui/sprites.h"

#include <deque>
#include <functional>
#include <map>

#include "platform/log.h"
#include "platform/ui/builtin_sprites.h"
#include "platform/ui/panel_sprites.h"

namespace platform {
namespace {

struct Entry {
  SpriteData data;
  // Paints the pixels on first use.
  std::function<std::vector<uint8_t>()> paint;
};

struct Registry {
  std::deque<Entry> entries;  // stable addresses: names are handed out as string_views
  std::map<std::string, SpriteId, std::less<>> byName;

  Registry() {
    std::vector<BuiltinSprite> builtins = BuiltinSprites();
    for (BuiltinSprite& b : PanelSprites()) builtins.push_back(std::move(b));
    for (BuiltinSprite& b : builtins) {
      Entry e;
      e.data.name = b.name;
      e.data.width = b.size;
      e.data.height = b.size;
      e.data.border = b.border;
      e.paint = std::move(b.paint);
      // The id is the position the entry is about to take, so this must come before push_back. A
      // repeated name keeps its first id, while the later entry still fills a slot.
      byName.emplace(e.data.name, SpriteId(entries.size()));
      entries.push_back(std::move(e));
    }
  }
};

Registry& TheRegistry() {
  // Built on the first call, so the built-in entries exist before a lookup or registration touches
  // the table.
  static Registry registry;
  return registry;
}

bool SizeFits(std::string_view name, int width, int height, size_t bytes) {
  // Signs are tested first, so a negative size is not converted to a huge unsigned product.
  if (width > 0 && height > 0 && bytes == size_t(width) * size_t(height) * 4) return true;
  Log::Write("Sprites: " + std::string(name) + ": pixels do not match " + std::to_string(width) +
             " x " + std::to_string(height));
  return false;
}

Entry& EntryNamed(std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.byName.find(name);
  if (it == r.byName.end()) {
    it = r.byName.emplace(std::string(name), SpriteId(r.entries.size())).first;
    r.entries.emplace_back();
    r.entries.back().data.name = std::string(name);
  }
  return r.entries[size_t(it->second)];
}

}  // namespace

SpriteId Sprites::Register(std::string_view name, int width, int height,
                           std::vector<uint8_t> rgba) {
  if (!SizeFits(name, width, height, rgba.size())) return kNoSprite;
  Entry& e = EntryNamed(name);
  // A painter left from an earlier registration would overwrite these pixels at the next Get.
  e.paint = nullptr;
  e.data.width = width;
  e.data.height = height;
  e.data.rgba = std::move(rgba);
  ++e.data.version;
  return Find(name);
}

SpriteId Sprites::RegisterPainted(std::string_view name, int width, int height,
                                  std::function<std::vector<uint8_t>()> paint) {
  // No pixels exist yet, so the expected byte count is passed in and just the test for positive
  // sizes can fail.
  if (!SizeFits(name, width, height, size_t(width) * size_t(height) * 4)) return kNoSprite;
  Entry& e = EntryNamed(name);
  e.paint = std::move(paint);
  e.data.width = width;
  e.data.height = height;
  e.data.rgba.clear();
  ++e.data.version;
  return Find(name);
}

SpriteId Sprites::Find(std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? kNoSprite : it->second;
}

const SpriteData* Sprites::Get(SpriteId id) {
  Registry& r = TheRegistry();
  if (id < 0 || size_t(id) >= r.entries.size()) return nullptr;
  Entry& e = r.entries[size_t(id)];
  if (e.paint) {
    e.data.rgba = e.paint();
    // Dropped after one run, so later calls return the stored pixels.
    e.paint = nullptr;
    if (!SizeFits(e.data.name, e.data.width, e.data.height, e.data.rgba.size())) {
      // Transparent pixels of the declared size keep readers that trust width x height within the
      // buffer.
      e.data.rgba.assign(size_t(e.data.width) * size_t(e.data.height) * 4, 0);
    }
    ++e.data.version;
  }
  return &e.data;
}

std::vector<std::string> Sprites::Names() {
  std::vector<std::string> names;
  for (const Entry& e : TheRegistry().entries) names.push_back(e.data.name);
  return names;
}

bool UiSpriteLookup(SpriteId id, UiSpriteImage& out) {
  // Going through Get means a lookup may paint the sprite. The output borrows the registry's
  // memory, so its pixel pointer lasts until that sprite's pixels are replaced.
  const SpriteData* data = Sprites::Get(id);
  if (!data) return false;
  out.name = data->name;
  out.width = data->width;
  out.height = data->height;
  out.rgba = data->rgba.data();
  out.version = data->version;
  return true;
}

bool UiSpriteLookup(std::string_view name, UiSpriteImage& out) {
  return UiSpriteLookup(Sprites::Find(name), out);
}

}  // namespace platform
