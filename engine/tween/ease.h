#pragma once
// Easing curves: each maps progress t in [0, 1] to an eased fraction, with Evaluate(e, 0) == 0 and
// Evaluate(e, 1) == 1 exactly. The Back, Elastic and Bounce families leave [0, 1] on the way
// (overshoot); the others stay inside it.
namespace rd {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The easing a tween gets when its caller names none: fast start, gentle arrival.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for progress `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

// The enumerator's name ("OutQuad"), for messages and tests.
const char* EaseName(Ease ease);

}  // namespace rd
