#pragma once
// Tweens of any value through a getter and a setter: float, glm::vec2, glm::vec3 and glm::vec4
// (colours are RGBA vec4s). The widgets build their fill-amount, colour and alpha tweens on these.
//
//   Tweens::To(image, [&image] { return image.fillAmount(); },
//              [&image](float v) { image.SetFillAmount(v); }, 0.5f, 0.4f);
//
// With a target, the tween belongs to it (KillTweensOf) and ends without touching the setter
// again once the target is destroyed, so the getter and setter may use the target freely. Small
// callables (a pointer or two of captures) are stored without an allocation.

#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>

#include "platform/scene/object.h"
#include "platform/tween/tween.h"

namespace platform {
namespace Tweens {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

namespace detail {

template <class T>
constexpr int Components() {
  if constexpr (std::same_as<T, float>) {
    return 1;
  } else {
    return T::length();
  }
}

template <class T>
glm::vec4 Widen(T v) {
  if constexpr (std::same_as<T, float>) {
    return glm::vec4(v, 0.0f, 0.0f, 0.0f);
  } else if constexpr (std::same_as<T, glm::vec2>) {
    return glm::vec4(v, 0.0f, 0.0f);
  } else if constexpr (std::same_as<T, glm::vec3>) {
    return glm::vec4(v, 0.0f);
  } else {
    return v;
  }
}

template <class T>
T Narrow(glm::vec4 v) {
  if constexpr (std::same_as<T, float>) {
    return v.x;
  } else {
    return T(v);
  }
}

Tween MakeValue(ObjectId target, int components, std::function<glm::vec4()> get,
                std::function<void(glm::vec4)> set, glm::vec4 end, float duration);

}  // namespace detail

template <TweenValue T, class Getter, class Setter>
requires std::convertible_to<std::invoke_result_t<Getter&>, T> && std::invocable<Setter&, T> Tween
To(ObjectId target, Getter getter, Setter setter, T end, float duration) {
  return detail::MakeValue(
      target, detail::Components<T>(),
      [g = std::move(getter)]() mutable { return detail::Widen<T>(static_cast<T>(g())); },
      [s = std::move(setter)](glm::vec4 v) mutable { s(detail::Narrow<T>(v)); },
      detail::Widen<T>(end), duration);
}

template <TweenValue T, class Getter, class Setter>
requires std::convertible_to<std::invoke_result_t<Getter&>, T> && std::invocable<Setter&, T> Tween
To(const Object& target, Getter getter, Setter setter, T end, float duration) {
  return To<T>(target.id(), std::move(getter), std::move(setter), end, duration);
}

// Without a target: nothing ends it but completion or Kill.
template <TweenValue T, class Getter, class Setter>
requires std::convertible_to<std::invoke_result_t<Getter&>, T> && std::invocable<Setter&, T> Tween
To(Getter getter, Setter setter, T end, float duration) {
  return To<T>(ObjectId{}, std::move(getter), std::move(setter), end, duration);
}

}  // namespace Tweens
}  // namespace platform
