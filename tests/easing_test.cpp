// Easing curves: pinned ends, characteristic values, the relations between the In, Out and InOut
// forms of each family, the overshooting families, and lookup by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/tween/easing.h"

namespace platform {
namespace {

// Evaluate is checked here from two sides: a table of hand-worked values, and properties that must
// hold across many curves. Walks over the whole enum cast 0 to kEaseCount - 1 to Ease, while the
// mirror and symmetry checks go through kFamilies. The ends are compared exactly and the interior
// within 1e-5. Name() labels the failures and also picks out the families allowed to leave the
// unit range.
struct Family {
  Ease in, out, inOut;
};

// A new family needs a row here to get the mirror and symmetry checks; the walks over kEaseCount
// do not cover those. Linear has no row.
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

std::string Name(Ease e) {
  return std::string(EaseName(e));
}

TEST(EasingTest, EveryCurveIsExactlyZeroAtTheStartAndOneAtTheEnd) {
  // The cast needs the enum values to run from 0 without gaps up to kEaseCount - 1.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // EXPECT_EQ allows no tolerance, so a formula that lands on 0.9999999 at t = 1 fails.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << Name(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << Name(e);
    // Out-of-range time is clamped, so a late frame cannot push a tween past its end.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << Name(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << Name(e);
  }
}

TEST(EasingTest, CharacteristicPoints) {
  struct Point {
    Ease ease;
    float t;
    float expected;
  };
  // The values can be worked by hand. InQuad at 0.5 is 0.5 * 0.5 = 0.25, and InOutQuad at 0.25 is
  // half of that, 0.125, because its first half is the In curve at double speed and half height.
  // OutBounce first touches 1 at t = 1 / 2.75.
  const Point points[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},    {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InElastic, 0.9f, -0.25f},      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Point& p : points) {
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f) << Name(p.ease) << " at " << p.t;
  }
}

TEST(EasingTest, OutMirrorsInAndInOutIsSymmetricAboutItsMiddle) {
  for (const Family& f : kFamilies) {
    // Symmetry alone forces this value: at t = 0.5 the relation reads v = 1 - v.
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f) << Name(f.inOut);
    for (int i = 1; i < 20; ++i) {
      const float t = static_cast<float>(i) / 20.0f;
      // For example, OutQuad at 0.25 must equal 1 - InQuad(0.75) = 1 - 0.5625 = 0.4375.
      EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f)
          << Name(f.out) << " at " << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 1e-5f)
          << Name(f.inOut) << " at " << t;
    }
  }
}

TEST(EasingTest, OnlyBackAndElasticLeaveTheUnitRange) {
  auto range = [](Ease e) {
    // Starting from 0 and 1 means a curve that stays inside returns exactly (0, 1), and only an
    // excursion moves either bound.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i <= 1000; ++i) {
      const float v = Evaluate(e, static_cast<float>(i) / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair(lo, hi);
  };
  EXPECT_LT(range(Ease::InBack).first, -0.05f);     // dips below the start
  EXPECT_GT(range(Ease::OutBack).second, 1.05f);    // overshoots the end
  EXPECT_GT(range(Ease::OutElastic).second, 1.2f);  // springs past the end
  EXPECT_LT(range(Ease::InElastic).first, -0.2f);
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    const std::string name = Name(e);
    // The substring also matches the InOut forms, so those are exempt from the bounds below.
    if (name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos) {
      continue;
    }
    auto [lo, hi] = range(e);
    EXPECT_GE(lo, 0.0f) << name;
    EXPECT_LE(hi, 1.0f + 1e-6f) << name;
  }
}

TEST(EasingTest, NamesRoundTripAndUnknownNamesGiveNothing) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // EaseFromName returns an optional; an empty one equals no Ease, so a name that is not found
    // fails here.
    EXPECT_EQ(EaseFromName(EaseName(e)), e) << Name(e);
  }
  EXPECT_EQ(EaseFromName("OutBounce"), Ease::OutBounce);
  // Lookup is case-sensitive, and the next line shows that it does not trim spaces.
  EXPECT_EQ(EaseFromName("outBounce"), std::nullopt);
  EXPECT_EQ(EaseFromName("OutBounce "), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  EXPECT_EQ(EaseFromName("Flash"), std::nullopt);
}

}  // namespace
}  // namespace platform
