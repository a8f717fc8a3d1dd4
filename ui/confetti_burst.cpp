/*
 * Moves a fixed pool of confetti slips by hand, one small physics step per frame. Awake builds the
 * images switched off, Burst gives each slip a fresh motion and sets the shared age back to zero,
 * and Update moves and fades them until the age reaches the lifetime. As the slips share one age,
 * they all vanish together. The age starts at a huge value, so Update idles until the first burst.
 */
#include "ui/confetti_burst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/time.h"

namespace game {

namespace {

// Party colours that read on grass, tiles and a check cloth alike.
const platform::Colour kColours[] = {
    {1.0f, 0.35f, 0.35f, 1.0f}, {1.0f, 0.82f, 0.2f, 1.0f},  {0.3f, 0.8f, 1.0f, 1.0f},
    {0.5f, 0.95f, 0.4f, 1.0f},  {0.85f, 0.45f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
};

}  // namespace

void ConfettiBurst::Fields(platform::FieldList<ConfettiBurst>& f) {
  f.Add("count", &ConfettiBurst::count).Min(0);
  f.Add("lifetime", &ConfettiBurst::lifetime).Min(0);
  f.Add("minSpeed", &ConfettiBurst::minSpeed);
  f.Add("maxSpeed", &ConfettiBurst::maxSpeed);
  f.Add("gravity", &ConfettiBurst::gravity);
  f.Add("slipSize", &ConfettiBurst::slipSize);
}

float ConfettiBurst::Uniform(float lo, float hi) {
  // Keeps the top 24 of 32 random bits, which a float holds exactly, so the factor runs from 0 to
  // just under 1; a factor of 0.5 between 20 and 160 gives 90.
  return lo + (hi - lo) * float(random_.Next() >> 8) / float(1u << 24);
}

void ConfettiBurst::Awake() {
  // Bounds the pool whatever the content asks for: 1000 becomes 400.
  const int n = std::clamp(count, 0, 400);
  slips_.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    platform::GameObject& go =
        gameObject().scene().CreateGameObject("Confetti " + std::to_string(i), &transform());
    auto& rt = go.AddComponent<platform::RectTransform>();
    rt.SetSizeDelta(slipSize);
    auto& image = go.AddComponent<platform::Image>();
    image.SetSprite("white");
    // Slips fly over the HUD's buttons and must not catch their presses.
    image.raycastTarget = false;
    image.SetColour(kColours[size_t(i) % std::size(kColours)]);
    go.SetActive(false);
    slips_.push_back({&image});
  }
}

void ConfettiBurst::Burst(glm::vec2 point) {
  age_ = 0.0f;
  for (Slip& s : slips_) {
    platform::Image* image = s.image.Get();
    if (!image) continue;
    // Mostly upwards, fanned out to both sides.
    const float angle = glm::radians(Uniform(20.0f, 160.0f));
    const float speed = Uniform(minSpeed, maxSpeed);
    s.position = point;
    s.velocity = glm::vec2(std::cos(angle), std::sin(angle)) * speed;
    s.angle = Uniform(0.0f, 360.0f);
    s.spin = Uniform(-720.0f, 720.0f);
    image->SetAlpha(1.0f);
    image->gameObject().SetActive(true);
  }
  // Places the slips at the new point at once; they are already active and would otherwise show
  // where the last burst left them.
  Update();
}

void ConfettiBurst::Update() {
  if (age_ >= lifetime) return;
  const float dt = platform::Time::deltaTime();
  age_ += dt;
  // Taken after the age has moved on, so the step that crosses the lifetime still reaches the loop
  // and hides the slips; the next call returns at the top.
  const bool done = age_ >= lifetime;
  // The last third fades out.
  const float alpha = std::clamp((lifetime - age_) / (lifetime / 3.0f), 0.0f, 1.0f);
  for (Slip& s : slips_) {
    platform::Image* image = s.image.Get();
    if (!image) continue;
    if (done) {
      image->gameObject().SetActive(false);
      continue;
    }
    // Air drag keeps the slips fluttering rather than falling like stones.
    s.velocity.y -= gravity * dt;
    // The exponential makes the drag independent of the frame rate: two half steps multiply to the
    // same factor as one whole step.
    s.velocity *= std::exp(-1.6f * dt);
    s.position += s.velocity * dt;
    s.angle += s.spin * dt;
    platform::Transform& t = image->transform();
    t.SetPosition(glm::vec3(s.position, 0.0f));
    t.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, s.angle));
    // A slip turning over shows its edge: the width swings with the spin.
    t.SetLocalScale(
        glm::vec3(std::abs(std::cos(glm::radians(s.angle * 1.7f))) * 0.8f + 0.2f, 1.0f, 1.0f));
    // With a lifetime of 1.2 s the alpha is 1 until 0.8 s, 0.5 at 1.0 s and 0 at the end.
    image->SetAlpha(alpha);
  }
}

}  // namespace game
