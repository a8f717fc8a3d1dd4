/*
 * Turns a camera's transform and lens settings into view and projection matrices, and uses them to
 * map points between world, viewport and screen. The mappings compute both matrices afresh on each
 * call and take aspect and size from Screen, so they follow its current values. Enabling a camera
 * puts it in the live list that main searches.
 */
#include "platform/rendering/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/rendering/live_list.h"
#include "platform/rendering/screen.h"
#include "platform/scene/game_object.h"

namespace platform {

void Camera::OnEnable() {
  LiveList<Camera>::Add(this);
}
void Camera::OnDisable() {
  LiveList<Camera>::Remove(this);
}

// Null when no listed camera carries the tag; with several, the first in list order wins.
Camera* Camera::main() {
  for (Camera* c : LiveList<Camera>::All()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

// Built from rotation and position alone, so scale on the object does not stretch the view. The
// flip is needed because GLM's projections look along -z, while the camera looks along +z.
glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  glm::mat4 world = glm::mat4_cast(t.rotation());
  world[3] = glm::vec4(t.position(), 1.0f);
  glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  return flip * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  float n = nearClipPlane, f = farClipPlane;
  if (!(f > n)) f = n + 1e-3f;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, n, f);
}

glm::mat4 Camera::projectionMatrix() const {
  return projectionMatrix(Screen::aspect());
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
  float depth = glm::dot(world - transform().position(), transform().forward());
  // Under perspective, a point level with the camera has w near 0 and no place on screen, so it
  // gets the centre. A point behind has negative w, which mirrors x and y; its negative depth
  // tells it apart.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, depth};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * float(Screen::width()), v.y * float(Screen::height()), v.z};
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
  glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  glm::vec2 ndc = viewport * 2.0f - 1.0f;
  // Unprojecting two depths at the same spot serves both projections: orthographic rays come out
  // parallel instead of meeting at the camera.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  return ViewportPointToRay(screen / glm::vec2(float(Screen::width()), float(Screen::height())));
}

void Camera::Fields(FieldList<Camera>& f) {
  f.Add("fieldOfView", &Camera::fieldOfView);
  f.Add("nearClipPlane", &Camera::nearClipPlane);
  f.Add("farClipPlane", &Camera::farClipPlane);
  f.Add("clearFlags", &Camera::clearFlags,
        {{"Skybox", ClearFlags::Skybox},
         {"SolidColor", ClearFlags::SolidColor},
         {"Depth", ClearFlags::Depth},
         {"Nothing", ClearFlags::Nothing}});
  f.Add("backgroundColor", &Camera::backgroundColor);
  f.Add("orthographic", &Camera::orthographic);
  f.Add("orthographicSize", &Camera::orthographicSize);
}

}  // namespace platform
