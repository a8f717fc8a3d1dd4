#pragma once
// A camera: a perspective view along its transform's forward (+Z), +X to the right, +Y up. The
// main camera is the first live camera whose object is tagged "MainCamera".
//
// The world is left-handed; the matrices here are the ones a GL renderer uses (right-handed eye
// space looking down -Z, clip depth -1..1), so the view matrix flips Z. Viewport points are
// 0..1 from the bottom-left, screen points are pixels of Screen from the bottom-left.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/curve/colour.h"
#include "platform/scene/component.h"

namespace platform {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  SINKHOLE_COMPONENT(Camera)
 public:
  // Live before the game's components are enabled, so Camera::main() already answers while a
  // scene is being enabled (the hole places the camera for its first size level then).
  static constexpr int kExecutionOrder = -1000;

  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Colour backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units

  void OnEnable() override;
  void OnDisable() override;

  // The first live camera tagged "MainCamera", or null.
  static Camera* main();

  // World to GL eye space (Z flipped), from the camera's position and rotation (scale ignored).
  glm::mat4 worldToCameraMatrix() const;
  // GL projection for an aspect ratio (width / height); Screen's when left out.
  glm::mat4 projectionMatrix(float aspect) const;
  glm::mat4 projectionMatrix() const;

  // x, y: viewport position; z: distance in front of the camera along its forward (negative
  // behind).
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  Ray ViewportPointToRay(glm::vec2 viewport) const;
  Ray ScreenPointToRay(glm::vec2 screen) const;

  static void Fields(FieldList<Camera>& f);
};

}  // namespace platform
