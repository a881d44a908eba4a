/*
 * Checks Evaluate, which maps progress to an eased value, from several sides: exact ends, no
 * jumps, known values, steady rise and overshoot. The general checks loop over kAll, while
 * Overshoots and Bounces exempt the curves that by nature break the steady-rise rule.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace rd {
namespace {

// Kept by hand: a curve missing here is left out of the loops over kAll without a compile error or
// a failing test.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
};

bool Overshoots(Ease e) {
    switch (e) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return true;
        default:
            return false;
    }
}

// Bounce curves fall back on their way up, so the steady-rise test has to skip them.
bool Bounces(Ease e) {
    return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAll) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        // Progress outside [0, 1] is clamped, not extrapolated.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(Ease, CurvesAreContinuousNearTheirEnds) {
    for (Ease e : kAll) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1.0f, 0.01f);
        // The InOut curves join two halves at 0.5, where a mismatch would show as a jump.
        EXPECT_NEAR(Evaluate(e, 0.5f - 1e-4f), Evaluate(e, 0.5f + 1e-4f), 0.01f);
    }
}

TEST(Ease, MidValues) {
    // Worked values: InOutQuad at 0.25 is 2 x 0.25² = 0.125, InExpo at 0.9 is 2^(10 x (0.9 - 1)) =
    // 0.5, OutSine at 1/3 is sin(30°) = 0.5, and OutBounce first touches 1 at 1/2.75.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3, 0.5f},    {Ease::InExpo, 0.9f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "t = " << c.t;
    }
}

TEST(Ease, PlainCurvesRiseSteadilyInsideTheUnitRange) {
    for (Ease e : kAll) {
        if (Overshoots(e) || Bounces(e)) continue;
        SCOPED_TRACE(EaseName(e));
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = Evaluate(e, i / 100.0f);
            // The slack absorbs float rounding between neighbouring samples; the upper limit of 1
            // has none.
            EXPECT_GE(v, last - 1e-6f) << "t = " << i / 100.0f;
            EXPECT_LE(v, 1.0f);
            last = v;
        }
    }
}

TEST(Ease, BackCurvesOvershootTheirEnds) {
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1.0f);
}

}  // namespace
}  // namespace rd
