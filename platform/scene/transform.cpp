#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/game_object.h"

namespace platform {
namespace {

float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // fmod of a value just below 360 can round up to 360 itself.
  if (a >= 360.0f) a -= 360.0f;
  return a + 0.0f;  // no negative zero in dumps and labels
}

}  // namespace

Transform::~Transform() {
  NoteStructureChange();
}

glm::quat Transform::EulerToQuat(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(glm::quat q) {
  // For M = Ry * Rx * Rz: M[1][2] (row 1, column 2) = -sin x, M[0][2] = sin y cos x,
  // M[2][2] = cos y cos x, M[1][0] = cos x sin z, M[1][1] = cos x cos z. glm is column-major,
  // so row r, column c is m[c][r].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    z = 0.0f;
    y = std::atan2(sx * m[1][0], m[0][0]);
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(glm::quat q) {
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  Touch();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  // The parent's matrix first: after it, the parent's worldAt_ is its version now.
  const glm::mat4* parentWorld = parent_ ? &parent_->localToWorldMatrix() : nullptr;
  const uint64_t version =
      static_cast<uint64_t>(writes_) + (parent_ ? parent_->worldAt_ : uint64_t{0});
  if (worldAt_ != version) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    if (parentWorld) {
      world_ = *parentWorld * local;
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    worldAt_ = version;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  const glm::mat4& world = localToWorldMatrix();
  if (inverseAt_ != worldAt_) {
    worldInverse_ = glm::inverse(world);
    inverseAt_ = worldAt_;
  }
  return worldInverse_;
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  localToWorldMatrix();
  return worldRotation_;
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 p) {
  localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
  Touch();
}

void Transform::SetRotation(glm::quat q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
  // Both from the parent as it stands, counted as one change.
  if (parent_) {
    localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  Touch();
}

void Transform::SetLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  Touch();
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
  glm::vec3 dir = worldPoint - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // Forward is +Z here, so the left-handed look-at gives the rotation whose third column is dir.
  if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) {
    worldUp = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  }
  SetRotation(glm::quatLookAtLH(dir, worldUp));
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject().RootIndex();
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  NoteStructureChange();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_) {
    if (c->gameObject().name() == childName) return c;
  }
  return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A transform cannot become a child of its own descendant.
  if (newParent && newParent->IsChildOf(*this)) return;
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  const uint64_t before = worldVersion();
  bool wasRoot = parent_ == nullptr;
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  NoteStructureChange();
  gameObject().OnParentChanged(wasRoot);
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = glm::vec3(newParent->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
      glm::vec3 ps = newParent->lossyScale();
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                     ps.z != 0 ? worldScale.z / ps.z : 0.0f};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  Rebase(before);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  const uint64_t before = worldVersion();
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  NoteStructureChange();
  Rebase(before);
}

void Transform::Invalidate() {
  Touch();
  worldAt_ = 0;
  inverseAt_ = 0;
}

void Transform::Rebase(uint64_t before) {
  const uint64_t above = parent_ ? parent_->worldVersion() : 0;
  // Modular arithmetic: the share may go below zero, the sum along the chain never does.
  writes_ = static_cast<int64_t>(before + 1 - above);
}

}  // namespace platform
