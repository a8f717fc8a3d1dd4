/*
 * Keeps a body's materials and gives it private copies when code wants to change them. A slot in
 * sharedMaterials points either to a material from outside or to one owned through instances_, and
 * OwnCopy moves a slot from the first state to the second. While enabled, the renderer is listed
 * in LiveList.
 */
#include "platform/rendering/renderer.h"

#include "platform/rendering/live_list.h"
#include "platform/scene/game_object.h"

namespace platform {

Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMaterials(other.sharedMaterials), castShadows(other.castShadows) {
  // A copy gets copies of the original's own materials, not references to them.
  for (size_t i = 0; i < sharedMaterials.size(); ++i) {
    Material* m = sharedMaterials[i].Get();
    for (const auto& own : other.instances_) {
      // Only slots that pointed to the original's own copies are redirected; other slots go on
      // sharing their material.
      if (own.get() == m) {
        instances_.push_back(m->Copy());
        sharedMaterials[i] = instances_.back().get();
      }
    }
  }
}

void Renderer::OnEnable() {
  LiveList<Renderer>::Add(this);
}
void Renderer::OnDisable() {
  LiveList<Renderer>::Remove(this);
}

Material* Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get();
}

Material& Renderer::OwnCopy(size_t index) {
  // A slot past the end is created empty, so material() works on a renderer without materials,
  // whereas materials() then returns an empty list.
  if (sharedMaterials.size() <= index) sharedMaterials.resize(index + 1);
  Material* m = sharedMaterials[index].Get();
  for (const auto& own : instances_) {
    // The slot already holds an own copy, so repeated calls return the same material and earlier
    // changes stay.
    if (own.get() == m) return *own;
  }
  // Copies are held by pointer and not removed here, so references given out earlier survive the
  // growth of the vector.
  instances_.push_back(m ? m->Copy() : std::make_unique<Material>());
  sharedMaterials[index] = instances_.back().get();
  return *instances_.back();
}

Material& Renderer::material() {
  return OwnCopy(0);
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(&OwnCopy(i));
  return out;
}

Animator* Renderer::poseAnimator() const {
  return gameObject().GetComponentInParent<Animator>();
}

LegPose Renderer::pose() const {
  Animator* a = poseAnimator();
  return a ? a->legPose() : LegPose{};
}

void Renderer::Fields(FieldList<Renderer>& f) {
  f.Add("materials", &Renderer::sharedMaterials);
  f.Add("castShadows", &Renderer::castShadows);
}

}  // namespace platform
