#pragma once
// Keyboard keys the game can ask about. The window maps its key codes onto these; input scripts
// name them ("K", "7", "Space").

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : unsigned char {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Escape,
  Return,
  Tab,
  Backspace,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Count  // not a key: the number of keys
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The key for a name, ignoring case: a letter "A".."Z", a digit "0".."9", or one of "Space",
// "Escape", "Return" (also "Enter"), "Tab", "Backspace", "Up", "Down", "Left", "Right".
std::optional<Key> KeyFromName(std::string_view name);

// The canonical name of a key ("K", "7", "Space"); KeyFromName reads it back.
std::string_view KeyName(Key key);

}  // namespace platform
