#pragma once
// A directional light (the sun): it shines along its object's forward axis (+z).
#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace rd {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f};
    float intensity = 1;  // multiplier of `color`, usually 0..2

    template <class V>
    void fields(V& v) {
        v("color", color);
        v("intensity", intensity);
    }
};

// The look of the world around the lights: ambient light, the sky gradient, distance fog and
// the ground that blob shadows fall on.
struct RenderSettings {
    Color ambient{0.42f, 0.45f, 0.52f};
    Color skyTop{0.32f, 0.52f, 0.86f};
    Color skyHorizon{0.80f, 0.87f, 0.95f};
    bool fog = true;
    Color fogColor{0.80f, 0.87f, 0.95f};
    float fogStart = 40;           // metres from the camera where fog begins
    float fogEnd = 160;            // metres where it hides everything
    float groundHeight = 0;        // world y of the plane blob shadows lie on
    float shadowStrength = 0.45f;  // darkness of a blob right under its object, 0..1
    float shadowFadeHeight = 4;    // metres above the ground at which a blob has faded out

    template <class V>
    void fields(V& v) {
        v("ambient", ambient);
        v("skyTop", skyTop);
        v("skyHorizon", skyHorizon);
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStart", fogStart);
        v("fogEnd", fogEnd);
        v("groundHeight", groundHeight);
        v("shadowStrength", shadowStrength);
        v("shadowFadeHeight", shadowFadeHeight);
    }
};

}  // namespace rd
