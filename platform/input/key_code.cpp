/*
 * Maps key names to Key values and back through a single table indexed by the enumerator's value.
 * Lookups by name scan that table without regard to case.
 */
#include "platform/input/key_code.h"

#include <array>

namespace platform {
namespace {

// The entries stand in the order of Key's enumerators, since a key's value is its index here:
// Key::K is 10 and finds "K".
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A",     "B",      "C",      "D",   "E",         "F",  "G",    "H",    "I",    "J", "K", "L",
    "M",     "N",      "O",      "P",   "Q",         "R",  "S",    "T",    "U",    "V", "W", "X",
    "Y",     "Z",      "0",      "1",   "2",         "3",  "4",    "5",    "6",    "7", "8", "9",
    "Space", "Escape", "Return", "Tab", "Backspace", "Up", "Down", "Left", "Right"};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
  }
  // "Enter" is an alias kept out of the table, so KeyName still answers "Return" for that key.
  if (EqualsIgnoreCase(name, "Enter")) return Key::Return;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const auto index = static_cast<std::size_t>(key);
  // Key::Count, or a larger value cast to Key, gives "?", a name KeyFromName does not accept.
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

}  // namespace platform
