/*
 * Owns the tween records and moves them once per frame. Update adds the frame time to each
 * top-level tween and calls Step, which waits out the delay, reads the start values once, and goes
 * through Advance and Apply to write the target; a sequence steps its children from Apply. Ending
 * a tween only marks its record, because callbacks can kill or create tweens in the middle of a
 * pass. The slots are freed in the sweep at the end of Update, and a sequence's children are freed
 * together with it.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/transform.h"
#include "platform/tween/jump.h"
#include "platform/tween/shake.h"

namespace platform {
namespace {

// Game time is a sum of frame times; sixty sixtieths add up to a hair under one, and a one-second
// tween must still end on the sixtieth frame (the same slack as the timed sequences).
constexpr double kTimeSlack = 1e-9;

bool IsRotation(TweenKind k) {
  switch (k) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
    case TweenKind::RotationTo:
    case TweenKind::LocalRotationTo:
    case TweenKind::LookAt:
    case TweenKind::ShakeRotation:
      return true;
    default:
      return false;
  }
}

// The other rotation kinds, ShakeRotation among them, read and write the local rotation. A new
// world-space kind must be added here or it would turn in the parent's space.
bool IsWorldRotation(TweenKind k) {
  return k == TweenKind::Rotation || k == TweenKind::RotationTo || k == TweenKind::LookAt;
}

bool IsTimeline(TweenKind k) {
  return k == TweenKind::Sequence || k == TweenKind::Callback;
}

// Brings an angle into -180 to 180. fmod keeps the sign, so both sides need a correction: 340
// becomes -20 and -340 becomes 20, while exactly 180 or -180 stays as it is.
float Wrap180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float DegreesBetween(glm::quat a, glm::quat b) {
  // A quaternion and its negative are the same rotation, hence abs. Rounding can lift the dot
  // product of unit quaternions just above 1, where acos would give NaN, hence min. A dot product
  // of 0.7071 is a turn of 90 degrees.
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

// The rotation whose forward (+Z) axis is `direction`, as Transform::LookAt turns.
glm::quat Facing(glm::vec3 direction, glm::vec3 up, glm::quat fallback) {
  // A target point at the transform's own position gives no direction, so the caller's fallback
  // rotation is kept.
  if (glm::dot(direction, direction) < 1e-12f) return fallback;
  direction = glm::normalize(direction);
  up = glm::dot(up, up) < 1e-12f ? glm::vec3(0, 1, 0) : glm::normalize(up);
  // An up vector parallel to the direction leaves the roll undefined, so another axis stands in:
  // looking straight up along Y uses Z, and looking along Z uses X.
  if (std::abs(glm::dot(direction, up)) > 0.9999f) {
    up = std::abs(direction.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  }
  return glm::quatLookAtLH(direction, up);
}

Transform* TransformOf(const TweenRecord& r) {
  // Looked up by id on each use, because the object can be destroyed between frames or by a
  // callback. The cast relies on r.transform having been filled from a Transform.
  return static_cast<Transform*>(Object::Find(r.transform));
}

glm::quat CurrentRotation(const TweenRecord& r) {
  const Transform* t = TransformOf(r);
  if (!t) return glm::quat(1, 0, 0, 0);
  return IsWorldRotation(r.kind) ? t->rotation() : t->localRotation();
}

}  // namespace

TweenManager::TweenManager() {
  // A level runs about a hundred tweens at its busiest; twice that before the pool grows.
  constexpr uint32_t kStartRecords = 256;
  for (uint32_t i = 0; i < kStartRecords; ++i) records_.Acquire();
  // Released last first, so the first tweens take slots 0, 1, 2 ... as in a new pool.
  for (uint32_t i = kStartRecords; i-- > 0;) records_.Release(i);
  active_.reserve(kStartRecords);
}

TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

int TweenManager::Install(Engine& engine) {
  return engine.AddHook(FramePhase::Tweens, [](double dt) { Instance().Update(dt); });
}

// --- Pool -----------------------------------------------------------------------------------

Tween TweenManager::Create(TweenKind kind) {
  const SlotHandle h = records_.Acquire();
  TweenRecord& r = records_[h.index];
  r.Reset();
  r.kind = kind;
  // Added at the back, so tweens are stepped in the order they were created.
  active_.push_back(h.index);
  return Tween(h.index, h.generation);
}

TweenRecord* TweenManager::Find(Tween tween) {
  return records_.Get({tween.index(), tween.generation()});
}

void TweenManager::Release(uint32_t index) {
  TweenRecord& r = At(index);
  for (uint32_t child : r.children) Release(child);
  records_.Release(index);  // drops the callbacks' captures now rather than at reuse
}

// --- Frame ----------------------------------------------------------------------------------

void TweenManager::Update(double dt) {
  // Tweens created by callbacks during this pass wait for the next frame.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active_[i];
    TweenRecord& r = At(index);
    // Skips tweens that a callback ended earlier in this pass, and sequence children, whose time
    // comes from their sequence.
    if (!Used(index) || r.ended || r.parent != kNoTween) continue;
    // Counts from creation and includes the delay, which Step subtracts.
    r.time += dt;
    Step(index, r.time, false);
  }
  // Keep creation order; sequence children leave the list, their sequence runs them.
  size_t kept = 0;
  for (const uint32_t index : active_) {
    TweenRecord& r = At(index);
    // A sequence released earlier in this sweep has already freed its children, so an index still
    // listed here may name an unused slot. A child that is still in use is dropped from the list
    // without being freed, since its sequence does that.
    if (!Used(index) || r.parent != kNoTween) continue;
    if (r.ended) {
      Release(index);
      continue;
    }
    active_[kept++] = index;
  }
  active_.resize(kept);
}

// An id that is not valid does not count as a dead object, so a tween bound to nothing keeps
// running.
bool TweenManager::TargetsAlive(const TweenRecord& r) const {
  if (r.target.valid() && !Object::Find(r.target)) return false;
  if (r.transform.valid() && !Object::Find(r.transform)) return false;
  return true;
}

void TweenManager::Startup(TweenRecord& r) {
  // Step calls this only while started is false. A second run would read a new start value and,
  // for a speed-based tween, take the computed duration for a speed.
  r.started = true;
  switch (r.kind) {
    case TweenKind::Sequence:
    case TweenKind::Callback:
      return;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      if (r.hasStart) {
        r.startRotation = Transform::EulerToQuat(glm::vec3(r.start));
      } else {
        r.startRotation = CurrentRotation(r);
        r.start = glm::vec4(Transform::QuatToEuler(r.startRotation), 0.0f);
      }
      // Moves the end to within half a turn of the start: from 10 to 350 the difference 340 wraps
      // to -20, so end becomes -10. endRotation is left alone, as whole turns do not change it.
      for (int i = 0; i < 3; ++i) r.end[i] = r.start[i] + Wrap180(r.end[i] - r.start[i]);
      break;
    }
    case TweenKind::RotationTo:
    case TweenKind::LocalRotationTo:
    case TweenKind::LookAt:
    case TweenKind::ShakeRotation:
      r.startRotation =
          r.hasStart ? Transform::EulerToQuat(glm::vec3(r.start)) : CurrentRotation(r);
      if (r.kind == TweenKind::LookAt) {
        const Transform* t = TransformOf(r);
        const glm::vec3 from = t ? t->position() : glm::vec3(0.0f);
        // The direction is fixed here, so the tween does not follow a transform that moves while
        // it turns. If the point coincides with the position, the end equals the start and nothing
        // turns.
        r.endRotation = Facing(glm::vec3(r.end) - from, r.up, r.startRotation);
      }
      break;
    default:
      // Read now rather than at creation, so a delayed tween starts from wherever its target has
      // got to.
      if (!r.hasStart) r.start = Read(r);
      break;
  }
  const bool shake = r.kind == TweenKind::ShakePosition || r.kind == TweenKind::ShakeRotation ||
                     r.kind == TweenKind::ShakeScale;
  // A shake returns to its start and has no distance to divide, so its duration stays in seconds.
  if (r.speedBased && !shake) {
    float distance;
    if (IsRotation(r.kind)) {
      // The shortest arc is measured for Euler tweens too: a quarter turn at 45 degrees per second
      // lasts 2 seconds.
      distance = DegreesBetween(r.startRotation, r.endRotation);
    } else {
      const glm::vec4 d = r.end - r.start;
      distance = 0.0f;
      // Axis tweens hold the same value in all four slots but count one component. Moving X by 100
      // at speed 50 takes 2 seconds; counting four would double the distance and give 4.
      for (int i = 0; i < r.components; ++i) distance += d[i] * d[i];
      distance = std::sqrt(distance);
    }
    const float speed = r.duration;
    // A zero or negative speed gives duration 0, which Advance finishes on this same step.
    r.duration = speed > 0.0f ? distance / speed : 0.0f;
  }
}

// Brings one tween to time t, counted with its delay, and returns true once it is over for
// whatever reason. forceEnd skips the rest of the delay but still runs Startup, because the final
// write of some kinds needs the start value.
bool TweenManager::Step(uint32_t index, double t, bool forceEnd) {
  TweenRecord& r = At(index);
  if (!Used(index) || r.ended) return true;
  if (!forceEnd && t + kTimeSlack < r.delay) return false;
  if (!TargetsAlive(r)) {
    // Ends without onComplete, since there is nothing left to bring to its end value.
    End(index);
    return true;
  }
  if (!r.started) Startup(r);
  // Setters and callbacks may kill this tween (or everything); a killed tween does not
  // complete, and one completed from inside its own step completes once that step is over.
  r.stepping = true;
  // While stepping is set, Kill with complete only raises completeRequested; a plain Kill marks
  // the record ended, which the checks below notice.
  bool finished = Advance(index, t - r.delay, forceEnd);
  if (!r.ended && r.onUpdate) r.onUpdate();
  r.stepping = false;
  if (r.ended) return true;
  // The request came from inside this step, so the end value is written now, without another
  // onUpdate. If the step had reached the end anyway, it is not written twice.
  if (r.completeRequested && !finished) finished = Advance(index, 0, true);
  if (!finished) return false;
  // Set before the callback, so that inside onComplete the handle already reads inactive and
  // killing it again does nothing.
  r.ended = true;
  if (r.onComplete) r.onComplete();
  return true;
}

bool TweenManager::Advance(uint32_t index, double local, bool forceEnd) {
  TweenRecord& r = At(index);
  if (IsTimeline(r.kind)) {
    const bool finished = forceEnd || local + kTimeSlack >= r.duration;
    // Finishing passes at least the full length and the final flag, so children that have not
    // ended yet are completed too, even endless ones.
    Apply(index, finished ? std::max(local, double(r.duration)) : local, 0.0f, finished);
    return finished;
  }
  const double d = r.duration;
  // Three loops of 0.5 seconds end at 1.5. A duration of 0 ends at once even with endless loops,
  // which also keeps the division below from dividing by zero.
  if (forceEnd || d <= 0 || (r.loops > 0 && local + kTimeSlack >= d * r.loops)) {
    // An even number of yoyo passes ends where it began: 2 loops go out and back. An endless yoyo
    // that is forced to complete ends at its end value.
    const bool backAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    Apply(index, local, backAtStart ? 0.0f : 1.0f, true);
    return true;
  }
  // local can be a hair below zero because the delay check allows some slack. With a duration of
  // 0.5, local 0.7 is 1.4 cycles: one whole cycle and progress 0.4.
  const double cycles = std::max(0.0, local) / d;
  const double whole = std::floor(cycles);
  float progress = static_cast<float>(cycles - whole);
  // Odd passes run backwards, so 0.4 becomes 0.6. Turning progress round before the easing makes
  // the way back retrace the way out.
  if (r.loopType == LoopType::Yoyo && std::fmod(whole, 2.0) == 1.0) progress = 1.0f - progress;
  Apply(index, local, progress, false);
  return false;
}

void TweenManager::Apply(uint32_t index, double local, float progress, bool final) {
  TweenRecord& r = At(index);
  if (r.kind == TweenKind::Callback) return;
  if (r.kind == TweenKind::Sequence) {
    // Children are kept in order of their start, so steps that one frame crosses still run in
    // order and each starts from where the one before it ended.
    for (size_t i = 0; i < r.children.size() && !r.ended; ++i) {
      const uint32_t child = r.children[i];
      if (At(child).ended) continue;
      // The child's time still includes its own delay, which Step takes off: at local 1.3, a child
      // placed at 1.0 with delay 0.2 is 0.1 into its run.
      const double childTime = local - At(child).at;
      if (final || childTime + kTimeSlack >= 0) Step(child, childTime, final);
    }
    return;
  }

  // At the end the exact end values are written: an eased, interpolated value can miss them by
  // a rounding.
  const float e = final ? progress : Evaluate(r.ease, progress);
  switch (r.kind) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      // The last frame writes the stored quaternion instead of converting the angles once more.
      WriteRotation(r, final ? (e >= 1.0f ? r.endRotation : r.startRotation)
                             : Transform::EulerToQuat(glm::vec3(r.start * (1.0f - e) + r.end * e)));
      break;
    case TweenKind::RotationTo:
    case TweenKind::LocalRotationTo:
    case TweenKind::LookAt:
      WriteRotation(r, final ? (e >= 1.0f ? r.endRotation : r.startRotation)
                             : glm::slerp(r.startRotation, r.endRotation, e));
      break;
    case TweenKind::ShakeRotation:
      // The offset is multiplied on the right, so it turns about the axes of the start rotation.
      // ShakeOffset gets the plain progress, not e, because it eases each leg itself.
      WriteRotation(r, final ? r.startRotation
                             : r.startRotation * Transform::EulerToQuat(ShakeOffset(
                                                     r.shake, r.duration, progress, r.ease)));
      break;
    case TweenKind::ShakePosition:
    case TweenKind::ShakeScale: {
      const glm::vec3 offset =
          final ? glm::vec3(0.0f) : ShakeOffset(r.shake, r.duration, progress, r.ease);
      // Each frame adds to the stored start rather than to the current value, so offsets do not
      // pile up and the final zero offset restores the start.
      Write(r, r.start + glm::vec4(offset, 0.0f));
      break;
    }
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      glm::vec3 p;
      if (final) {
        p = glm::vec3(e >= 1.0f ? r.end : r.start);
      } else {
        // For LocalJump the points are in the parent's space, so the same Y axis is the parent's
        // up.
        p = JumpPoint(glm::vec3(r.start), glm::vec3(r.end), glm::vec3(0, 1, 0), r.jump.power,
                      r.jump.jumps, e);
      }
      Write(r, glm::vec4(p, 0.0f));
      break;
    }
    default:
      Write(r, r.start * (1.0f - e) + r.end * e);
      break;
  }
}

// --- Reading and writing the target -----------------------------------------------------------

glm::vec4 TweenManager::Read(const TweenRecord& r) const {
  // A value tween without a getter starts from zero unless From gave it a start.
  if (r.kind == TweenKind::Value) return r.get ? r.get() : glm::vec4(0.0f);
  const Transform* t = TransformOf(r);
  if (!t) return glm::vec4(0.0f);
  switch (r.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      return glm::vec4(t->position(), 0.0f);
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
    case TweenKind::ShakePosition:
      return glm::vec4(t->localPosition(), 0.0f);
    case TweenKind::PositionAxis:
      // Fills all four slots, matching how the end of an axis tween is stored; Write uses only x.
      return glm::vec4(t->position()[r.axis]);
    case TweenKind::LocalPositionAxis:
      return glm::vec4(t->localPosition()[r.axis]);
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale:
      return glm::vec4(t->localScale(), 0.0f);
    default:
      return glm::vec4(Transform::QuatToEuler(CurrentRotation(r)), 0.0f);
  }
}

void TweenManager::Write(TweenRecord& r, glm::vec4 v) {
  // Only the written value is rounded; start and end keep their fractions, so rounding does not
  // build up over frames.
  if (r.snapping) v = glm::round(v);
  if (r.kind == TweenKind::Value) {
    if (r.set) r.set(v);
    return;
  }
  Transform* t = TransformOf(r);
  if (!t) return;
  switch (r.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      t->SetPosition(glm::vec3(v));
      break;
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
    case TweenKind::ShakePosition:
      t->SetLocalPosition(glm::vec3(v));
      break;
    case TweenKind::PositionAxis: {
      // The other two axes are read afresh on each write, so an X tween and a Y tween can run on
      // one transform without undoing each other.
      glm::vec3 p = t->position();
      p[r.axis] = v.x;
      t->SetPosition(p);
      break;
    }
    case TweenKind::LocalPositionAxis: {
      glm::vec3 p = t->localPosition();
      p[r.axis] = v.x;
      t->SetLocalPosition(p);
      break;
    }
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale:
      t->SetLocalScale(glm::vec3(v));
      break;
    default:
      break;
  }
}

void TweenManager::WriteRotation(TweenRecord& r, glm::quat q) {
  Transform* t = TransformOf(r);
  if (!t) return;
  if (IsWorldRotation(r.kind)) {
    t->SetRotation(q);
  } else {
    t->SetLocalRotation(q);
  }
}

void TweenManager::WriteStart(uint32_t index) {
  TweenRecord& r = At(index);
  // Used before the tween starts, so the target may be gone already; timelines have no value of
  // their own to write.
  if (!TargetsAlive(r) || IsTimeline(r.kind)) return;
  if (IsRotation(r.kind)) {
    WriteRotation(r, Transform::EulerToQuat(glm::vec3(r.start)));
  } else {
    Write(r, r.start);
  }
}

// --- Ending -----------------------------------------------------------------------------------

void TweenManager::End(uint32_t index) {
  // Marks the tween and, through nested sequences, everything below it as ended without calling
  // any callback. The slots stay in use until the sweep in Update, so loops that are walking the
  // records are not disturbed.
  TweenRecord& r = At(index);
  if (r.ended) return;
  r.ended = true;
  for (uint32_t child : r.children) End(child);
}

void TweenManager::Kill(uint32_t index, bool complete) {
  if (index >= records_.slotCount()) return;
  TweenRecord& r = At(index);
  if (!Used(index) || r.ended) return;
  // The tween is in the middle of its own Step, called from a setter or callback. Completing it
  // here would enter Step a second time, so the request is left for the outer call to carry out.
  if (r.stepping) {
    if (complete) {
      r.completeRequested = true;
    } else {
      End(index);
    }
  } else if (complete) {
    // Writes the end value and calls onComplete before returning, even if the delay has not
    // passed.
    Step(index, r.time, true);
  } else {
    End(index);
  }
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
  const ObjectId id = target.id();
  int killed = 0;
  // Completing may run callbacks that make tweens; those are not this call's business.
  const uint32_t count = records_.slotCount();
  // Walks the slots rather than active_, because sequence children have left that list and must be
  // found by their target too.
  for (uint32_t i = 0; i < count; ++i) {
    TweenRecord& r = records_[i];
    if (!Used(i) || r.ended || r.target != id) continue;
    Kill(i, complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  // Kill does not change active_, and tweens made by completion callbacks are added behind count,
  // so they survive. Children are left to their sequence and not counted.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenRecord& r = At(active_[i]);
    if (!Used(active_[i]) || r.ended || r.parent != kNoTween) continue;
    Kill(active_[i], complete);
    ++killed;
  }
  return killed;
}

// Ended tweens stay listed until the next sweep and are filtered out here; a sequence counts as
// one, whatever it holds.
size_t TweenManager::activeCount() const {
  size_t n = 0;
  for (const uint32_t index : active_) {
    const TweenRecord& r = records_[index];
    n += Used(index) && !r.ended && r.parent == kNoTween;
  }
  return n;
}

// --- Sequences --------------------------------------------------------------------------------

bool TweenManager::Adopt(uint32_t sequence, uint32_t child, double at) {
  TweenRecord& s = At(sequence);
  TweenRecord& c = At(child);
  if (s.kind != TweenKind::Sequence || s.ended || c.ended) return false;
  bool cycle = false;
  // Climbs from the sequence through its parents, so it catches both a sequence added to itself
  // and an outer sequence added to one nested inside it.
  for (uint32_t p = sequence; p != kNoTween; p = At(p).parent) cycle |= (p == child);
  if (cycle || c.parent != kNoTween || c.started) {
    Log::Write(
        "Tween sequence: a tween can join one sequence, before it has started, and not "
        "its own");
    return false;
  }
  c.parent = sequence;
  c.at = at;
  // Place and length follow the child's delay, duration and loops as they stand now; changing them
  // after it has joined does not move it or lengthen the sequence here.
  const double key = at + c.delay;
  auto place =
      std::upper_bound(s.children.begin(), s.children.end(), key,
                       [this](double k, uint32_t x) { return k < At(x).at + At(x).delay; });
  // upper_bound puts equal starts in the order they were added: with children starting at 0, 0.5
  // and 0.5, another at 0.5 goes last. Apply relies on this order.
  s.children.insert(place, child);
  // A nested sequence counts once with its length so far, and an endless tween counts as one pass.
  // Three loops of 0.5 placed at 1 with delay 0.2 end at 2.7.
  const double length =
      c.kind == TweenKind::Sequence ? c.duration : double(c.duration) * std::max(1, c.loops);
  s.duration = std::max(s.duration, static_cast<float>(at + c.delay + length));
  if (c.kind != TweenKind::Callback) s.lastInsert = at;
  return true;
}

}  // namespace platform
