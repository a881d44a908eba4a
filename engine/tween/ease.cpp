/*
 * Computes eased fractions, with one closed formula per curve and no state. Evaluate clamps the
 * progress, settles the two end points itself and only then picks a formula; Tween::Update calls
 * it for tweens that are still under way. Many Out and InOut curves are mirrored or halved forms
 * of a shared helper, so a change to OutBounce, InElastic or InOutPow alters several curves at
 * once. A new enumerator needs a case in both switches.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace rd {
namespace {

constexpr float kBack = 1.70158f;  // the customary overshoot, about 10 %
// Each half of InOutBack is drawn at half height, so it needs a larger factor, about 2.595, to
// keep the overshoot near 10 % of the full range.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;  // fraction of the duration per swing

// Four parabolas of equal steepness that meet at height 1, where t is 1/d, 2/d and 2.5/d. Since n
// equals d * d, the first reaches exactly 1 at t = 1/d. The added constants are the low points of
// the later bounces: 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InElastic(float t) {
    constexpr float c = 2 * kPi / kElasticPeriod;
    // The 10.75 is 10 plus a quarter of the period times ten (0.75). It puts the sine at -1 when t
    // = 1, so the curve ends at 1; changing kElasticPeriod means changing this offset too.
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c / 10);
}

float InOutPow(float t, float p) {
    // The second half is the first one turned about (0.5, 0.5). For p = 2, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    return t < 0.5f ? std::pow(2 * t, p) / 2 : 1 - std::pow(-2 * t + 2, p) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    // The end points are exact for every curve, whatever rounding the formulas do.
    if (t <= 0) return 0;
    // More than rounding depends on these returns: the InExpo formula gives 2^-10, about 0.001, at
    // t = 0, and OutExpo falls short of 1 by as much at t = 1.
    if (t >= 1) return 1;
    const float pi = kPi;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            // Negative until t is about 0.63, which is the pull back before the move.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            // InBack mirrored, 1 - InBack(1 - t), written out with u running from -1 to 0.
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            // Shifts the second half to -1..0. At t = 0.5, u is -1 and the result is 0.5, where
            // the first half ends.
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return 1 - InElastic(1 - t);
        case Ease::InOutElastic:
            return t < 0.5f ? InElastic(2 * t) / 2 : 1 - InElastic(2 - 2 * t) / 2;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs OutBounce over its own 0..1, the first one backwards. OutBounce(0.5)
            // is 0.765625, so t = 0.25 gives about 0.117 and t = 0.75 about 0.883.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only with a value that is no enumerator; it then acts as Linear.
    return t;
}

// Returns string literals, which live as long as the program, so callers may keep the pointer and
// must not free it. A value outside the enumerators gives "?", never null.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace rd
