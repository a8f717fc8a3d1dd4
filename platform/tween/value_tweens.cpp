/*
 * Fills a new Value record with the wrapped getter and setter that the To templates build, so
 * floats and vectors of two to four components share one path that is not a template.
 */
#include "platform/tween/value_tweens.h"

#include "platform/tween/tween_manager.h"

namespace platform::Tweens::detail {

Tween MakeValue(ObjectId target, int components, std::function<glm::vec4()> get,
                std::function<void(glm::vec4)> set, glm::vec4 end, float duration) {
  TweenManager& manager = TweenManager::Instance();
  Tween tween = manager.Create(TweenKind::Value);
  TweenRecord& r = *manager.Find(tween);
  r.target = target;
  r.components = static_cast<uint8_t>(components);
  r.get = std::move(get);
  r.set = std::move(set);
  r.end = end;
  r.duration = duration;
  return tween;
}

}  // namespace platform::Tweens::detail
