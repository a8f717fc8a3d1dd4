#include "insects/insect_meshes.h"

#include <cmath>

#include "insects/insect_markings.h"
#include "insects/insect_rig.h"

namespace game {
namespace {

using platform::Colour;

constexpr float kPi = 3.14159265358979f;

Colour Shade(float v) {
  return {v, v, v, 1.0f};
}
// Alpha 0: the material's colour does not tint it (eyes, feelers, the ladybug's spots).
Colour Untinted(float r, float g, float b) {
  return {r, g, b, 0.0f};
}

}  // namespace

std::shared_ptr<platform::Mesh> MakeInsectMesh(const InsectShape& shape) {
  auto mesh = std::make_shared<platform::Mesh>("Insect");
  platform::MeshBuilder b(*mesh);
  const Colour body = Shade(1.0f), thorax = Shade(0.82f), head = Shade(0.68f);
  const Colour eye = Untinted(0.04f, 0.04f, 0.05f);
  const Colour feeler = Untinted(0.08f, 0.07f, 0.06f);
  const Colour black = Untinted(0.05f, 0.05f, 0.05f);

  // Body layout per build: (centre z, radii) of abdomen, thorax and head; hip and foot rows.
  struct Part {
    float z;
    glm::vec3 r;
  };
  Part abdomen{-0.2f, {0.2f, 0.14f, 0.26f}}, chest{0.12f, {0.13f, 0.09f, 0.1f}},
      skull{0.3f, {0.09f, 0.08f, 0.08f}};
  float belly = 0.17f;  // height of the body's axis
  float thigh = 0.2f, shin = 0.24f, thickness = 0.022f, spread = 0.34f;
  Colour headColour = head, chestColour = thorax, legColour = Shade(0.32f);
  switch (shape.build) {
    case InsectShape::Build::Ant:
      abdomen = {-0.24f, {0.14f, 0.13f, 0.22f}};
      chest = {0.1f, {0.07f, 0.07f, 0.14f}};
      skull = {0.34f, {0.1f, 0.09f, 0.1f}};
      thigh = 0.22f, shin = 0.26f, thickness = 0.018f, spread = 0.36f;
      break;
    case InsectShape::Build::Beetle:
      // A wide oval shell behind a broad dark shield, as the icon draws it.
      abdomen = {-0.12f, {0.25f, 0.15f, 0.31f}};
      chest = {0.2f, {0.16f, 0.08f, 0.09f}};
      skull = {0.33f, {0.09f, 0.07f, 0.07f}};
      chestColour = Shade(0.5f);
      headColour = Shade(0.42f);
      legColour = Shade(0.3f);
      break;
    case InsectShape::Build::Ladybug:
      abdomen = {-0.06f, {0.26f, 0.17f, 0.3f}};
      chest = {0.2f, {0.14f, 0.09f, 0.09f}};
      skull = {0.3f, {0.09f, 0.07f, 0.07f}};
      belly = 0.15f, thigh = 0.15f, shin = 0.18f, spread = 0.3f;
      headColour = black;
      legColour = black;
      break;
    case InsectShape::Build::Bee:
      abdomen = {-0.2f, {0.17f, 0.16f, 0.24f}};
      chest = {0.08f, {0.14f, 0.13f, 0.12f}};
      skull = {0.27f, {0.1f, 0.09f, 0.08f}};
      legColour = black;
      break;
    case InsectShape::Build::Caterpillar:
      abdomen = {-0.18f, {0.12f, 0.11f, 0.34f}};
      chest = {0.22f, {0.11f, 0.1f, 0.1f}};
      skull = {0.38f, {0.1f, 0.1f, 0.09f}};
      belly = 0.11f, thigh = 0.08f, shin = 0.1f, spread = 0.17f;
      break;
  }

  auto abdomenColour = [&](glm::vec3 u) -> Colour {
    switch (shape.pattern) {
      case InsectShape::Pattern::Spots:
        // A dark belly; the spots and the seam are lenses and a ridge of their own.
        return u.y < -0.2f ? black : body;
      case InsectShape::Pattern::Stripes:  // bands of their own rings (BandedShell)
      case InsectShape::Pattern::Plain:
        break;
    }
    return body;
  };

  if (shape.build == InsectShape::Build::Caterpillar) {
    // A row of round segments in place of one long abdomen.
    for (int i = 0; i < 6; ++i) {
      float z =
          abdomen.z - abdomen.r.z + abdomen.r.z * 1.25f * float(i) / 5.0f + abdomen.r.x * 0.5f;
      float s = 0.82f + 0.04f * float(i);
      b.Ellipsoid({0, belly + 0.01f, z}, abdomen.r.x * s * glm::vec3(1, 1, 0.9f), 6, 12,
                  i % 2 ? body : thorax);
    }
  } else {
    const glm::vec3 shell(0, belly + abdomen.r.y * 0.15f, abdomen.z);
    if (shape.pattern == InsectShape::Pattern::Stripes) {
      // Three black bands where the icon has them, and the black tip of the sting.
      BandedShell(b, shell, abdomen.r,
                  {{0.2f, 0.46f}, {-0.34f, -0.08f}, {-0.84f, -0.58f}, {-1.01f, -0.93f}}, body,
                  black);
    } else {
      b.Ellipsoid(shell, abdomen.r, 12, 20, abdomenColour);
    }
    if (shape.pattern == InsectShape::Pattern::Spots) {
      // Six round spots in the icon's places, three a side, and the seam between the wing cases.
      ShellSpots(b, shell, abdomen.r,
                 {{0.43f, 0.81f, 0.4f},
                  {-0.43f, 0.81f, 0.4f},
                  {0.53f, 0.82f, -0.23f},
                  {-0.53f, 0.82f, -0.23f},
                  {0.27f, 0.66f, -0.7f},
                  {-0.27f, 0.66f, -0.7f}},
                 0.055f, black);
      ShellSeam(b, shell, abdomen.r, 0.007f, black);
    }
    if (shape.build == InsectShape::Build::Beetle) {
      ShellSeam(b, shell, abdomen.r, 0.008f, Shade(0.35f));
    }
  }
  b.Ellipsoid({0, belly, chest.z}, chest.r, 6, 12, chestColour);
  b.Ellipsoid({0, belly + 0.01f, skull.z}, skull.r, 6, 12, headColour);
  for (float side : {-1.0f, 1.0f}) {
    glm::vec3 e(side * skull.r.x * 0.7f, belly + skull.r.y * 0.35f, skull.z + skull.r.z * 0.6f);
    b.Ellipsoid(e, glm::vec3(skull.r.x * 0.32f), 4, 6, eye);
    glm::vec3 root(side * skull.r.x * 0.35f, belly + skull.r.y * 0.8f, skull.z + skull.r.z * 0.5f);
    glm::vec3 tip = root + glm::vec3(side * 0.1f, 0.12f, 0.16f);
    b.Tube(root, tip, 0.008f, 4, feeler);
  }
  if (shape.build == InsectShape::Build::Bee) {
    for (float side : {-1.0f, 1.0f}) {
      b.Ellipsoid({side * 0.17f, belly + 0.16f, chest.z - 0.1f}, {0.14f, 0.012f, 0.09f}, 4, 10,
                  Untinted(0.88f, 0.92f, 0.97f));
    }
  }
  mesh->SetClosed(true);
  mesh->Finish();

  // Three hips a side along the chest; feet spread out and a little further apart.
  std::vector<InsectLeg> legs;
  const float zs[3] = {chest.z + chest.r.z * 0.6f, chest.z, chest.z - chest.r.z * 0.6f};
  // Front feet reach forward, hind feet back, each within the leg's reach of its hip.
  const float feet[3] = {0.4f, 0.0f, -0.4f};
  for (int i = 0; i < 3; ++i) {
    for (float side : {-1.0f, 1.0f}) {
      InsectLeg leg;
      leg.hip = {side * chest.r.x * 0.8f, belly - chest.r.y * 0.3f, zs[i]};
      leg.foot = {side * spread, 0.0f, zs[i] + feet[i] * (thigh + shin)};
      // Tripod gait: front and hind of one side move with the middle of the other.
      bool groupA = (i % 2 == 0) == (side < 0);
      leg.phaseOffset = groupA ? 0.0f : kPi;
      legs.push_back(leg);
    }
  }
  float step = shape.build == InsectShape::Build::Caterpillar ? 0.08f : 0.16f;
  mesh->SetRig(
      std::make_shared<InsectRig>(std::move(legs), thigh, shin, thickness, step, legColour));
  return mesh;
}

void RegisterInsectMeshes() {
  using B = InsectShape::Build;
  using P = InsectShape::Pattern;
  auto add = [](const char* name, InsectShape shape) {
    platform::ProceduralMeshes::Register(name, [shape] { return MakeInsectMesh(shape); });
  };
  add("Ant", {B::Ant, P::Plain});
  add("Beetle", {B::Beetle, P::Plain});
  add("Ladybug", {B::Ladybug, P::Spots});
  add("Bee", {B::Bee, P::Stripes});
  add("Caterpillar", {B::Caterpillar, P::Plain});
  add("Insect", {B::Beetle, P::Plain});
}

}  // namespace game
