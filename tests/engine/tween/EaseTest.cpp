/*
 * Checks the easing curves as plain functions from progress to eased progress, with no engine
 * running. One table of curves drives the tests that hold for every listed curve, the end points
 * and the name round trip; single values then pin down the individual shapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// A curve missing from this list is skipped by the end point and name tests, so a new one has to
// be added here.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
        // Progress outside 0 to 1 is clamped: -0.5 gives the start value and 2 gives the end
        // value.
        EXPECT_NEAR(Evaluate(e, -0.5f), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6);
    }
}

TEST(Ease, MidpointsAndShapes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The numbers follow from the formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InExpo at 0.5
    // is 2 to the power -5 = 0.03125, and InBounce mirrors OutBounce, 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},    {Ease::InQuint, 0.5f, 0.03125f}, {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289f},    {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InCirc, 0.5f, 0.13397f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4);
    }
    // Every in-out curve passes the middle at one half.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic}) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-4);
    }
}

TEST(Ease, BackOvershootsByItsParameterAndInBackDipsFirst) {
    float peak = 0;
    // Samples 99 inner points, since the highest value lies before the end, where the curve is
    // back at 1.
    for (int i = 1; i < 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the standard overshoot goes about 10% past the end
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
    // The third argument is the overshoot. With 0 the curve is 1 - (1 - t)^3, which at 0.5 gives
    // 0.875.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0), 1 - 0.125f, 1e-5);  // no overshoot: a cubic ease-out
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : kAll) EXPECT_EQ(EaseFromName(EaseName(e)), e);
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // Names are matched with their case, and an unknown one gives an empty optional rather than a
    // default curve.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
