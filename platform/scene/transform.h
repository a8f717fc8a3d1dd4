#pragma once
// Position, rotation and scale of a scene object relative to its parent. World Y is up, +Z is
// forward, +X is right. Euler angles are degrees, applied Z first, then X, then Y
// (rotation = Ry * Rx * Rz), so a positive X angle tips the forward axis downwards and a yaw of
// theta turns (0, 0, 1) into (sin theta, 0, cos theta).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

namespace platform {

class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() override;

  GameObject& gameObject() const { return *owner_; }

  // Local pose.
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalScale(glm::vec3 s);
  void SetLocalEulerAngles(glm::vec3 degrees);
  // Both at once: the subtree is invalidated once, not twice.
  void SetLocalPositionAndRotation(glm::vec3 p, glm::quat q);

  // World pose.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  // The world scale as far as a scale can describe it (exact without rotated non-uniform parents).
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 p);
  void SetRotation(glm::quat q);
  void SetEulerAngles(glm::vec3 degrees);
  // Both at once, with one invalidation of the subtree.
  void SetPositionAndRotation(glm::vec3 p, glm::quat q);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 InverseTransformDirection(glm::vec3 world) const;

  void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }
  // Turns forward towards a world point, keeping `worldUp` as close to up as possible.
  void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0, 1, 0});

  // Hierarchy. Children keep their order; SetParent appends.
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& ancestor) const;
  Transform* root();
  // First child with this name (not recursive).
  Transform* Find(std::string_view childName) const;

  // Set by every change of this transform's own position, rotation or scale, or of an
  // ancestor's; only the game clears it.
  bool hasChanged() const { return worldVersion() != changedClearedAt_; }
  void SetHasChanged(bool value) { changedClearedAt_ = value ? 0 : worldVersion(); }

  // Grows by one with every change that moves this transform in the world (its own pose, an
  // ancestor's, a new parent); a cheap way for the engine (physics, navigation, renderer) to see
  // whether its copy of the pose is stale. It is the sum of the writes counted along the chain
  // of parents, so a write costs the written transform alone, not a walk of its subtree: an
  // insect's pose is written several times a frame, and each used to reach every object of its
  // rig. The ancestors a read walks are few and shared (a level's containers).
  uint64_t worldVersion() const {
    uint64_t v = static_cast<uint64_t>(writes_);
    for (const Transform* p = parent_; p; p = p->parent_) v += static_cast<uint64_t>(p->writes_);
    return v;
  }

  // Grows with every change to the shape of any scene: a transform made, gone, given another
  // parent or another sibling place, a component added or removed. Lets the engine keep walks
  // over hierarchies (the UI's layout) until something moves in them.
  static uint64_t structureVersion() { return structureVersion_; }
  static void NoteStructureChange() { ++structureVersion_; }

  // Euler conversion in this engine's convention; angles in [0, 360).
  static glm::quat EulerToQuat(glm::vec3 degrees);
  static glm::vec3 QuatToEuler(glm::quat q);

 private:
  friend class GameObject;
  friend class Scene;
  // Counts a change of the local pose.
  void Touch() { ++writes_; }
  // A fresh copy: counted as changed, with nothing cached.
  void Invalidate();
  // After the parent changed: the version moves on by one from `before`, whatever the new
  // chain's writes add up to.
  void Rebase(uint64_t before);
  void DetachFromParent();

  GameObject* owner_;
  // What a version read and a matrix check touch, side by side at the front: a frame reads the
  // pose of thousands of transforms once each, and the line they share is most of the cost.
  Transform* parent_ = nullptr;
  // This transform's share of its world version; below zero after a move under a parent whose
  // chain counts more writes than its old one did.
  int64_t writes_ = 1;
  // The world versions world_ (with worldRotation_) and worldInverse_ were made for; 0 is none.
  mutable uint64_t worldAt_ = 0;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable uint64_t inverseAt_ = 0;
  // The inverse of world_, kept until the next change: every world-space write to a child (the
  // navigation moves each insect under its container) goes through it.
  mutable glm::mat4 worldInverse_{1.0f};
  uint64_t changedClearedAt_ = 0;  // the version when the game last cleared hasChanged; 0: set
  std::vector<Transform*> children_;
  static inline uint64_t structureVersion_ = 1;
};

}  // namespace platform
