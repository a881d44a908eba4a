#pragma once
// Scales a root canvas to the screen. With ScaleWithScreenSize the canvas is laid out as if the
// screen were `referenceResolution`, blending between fitting the width (match 0) and the height
// (match 1) in log space, so a screen twice as wide and half as high as the reference scales by 1
// at match 0.5.
#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace rd {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class ResolutionScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // Pixels of the design the layouts are drawn for.
    Vec2 referenceResolution{720, 1280};
    // 0: fit the reference width, 1: fit the reference height, between: logarithmic blend.
    float matchWidthOrHeight = 0;
    // The scale of ConstantPixelSize.
    float scaleFactor = 1;

    template <class V>
    void fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleFactor", scaleFactor);
    }

    // Screen pixels per canvas unit for a screen of `screenSize` pixels (always > 0).
    float ScaleFor(Vec2 screenSize) const;
    // The same for the current screen.
    float currentScale() const;
};

}  // namespace rd
