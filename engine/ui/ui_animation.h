#pragma once
// Intro and outro of a screen or popup: two small keyed animations of the object's scale,
// position offset and alpha, in game time (slow motion stretches them). The intro plays each time
// the object becomes active (when `playIntroOnEnabled`); the outro plays when asked and the object
// keeps its last key afterwards. Values are relative to the object's rest state taken when it
// wakes: scale multiplies the rest scale, position adds to the rest anchoredPosition (canvas
// units), alpha multiplies the rest alpha of the object's CanvasGroup (added when missing).
// Put it on a screen's top object or a nested canvas, not on a root canvas: the layout owns a
// root canvas's scale.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace rd {

enum class UiEase { Linear = 0, InQuad, OutQuad, InOutQuad, OutBack };

// Value of `ease` at t in [0, 1] (OutBack overshoots above 1 before settling).
float ApplyEase(UiEase ease, float t);

struct UiKey {
    float time = 0;  // seconds of game time from the start of the clip
    float scale = 1;
    Vec2 position{};
    float alpha = 1;
    UiEase ease = UiEase::Linear;  // how the values move from the previous key to this one

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("scale", scale);
        v("position", position);
        v("alpha", alpha);
        v("ease", ease);
    }
};

struct UiClip {
    std::vector<UiKey> keys;  // in time order

    template <class V>
    void fields(V& v) {
        v("keys", keys);
    }
    // Seconds of game time: the last key's time (0 without keys).
    float duration() const;
    // The values at `t` seconds, holding the first and last keys outside the keyed range.
    UiKey Evaluate(float t) const;
};

class UIAnimation final : public Component {
public:
    UiClip intro;
    UiClip outro;
    bool playIntroOnEnabled = true;

    template <class V>
    void fields(V& v) {
        v("intro", intro);
        v("outro", outro);
        v("playIntroOnEnabled", playIntroOnEnabled);
    }

    float IntroDuration() const { return intro.duration(); }
    float OutroDuration() const { return outro.duration(); }
    void PlayIntro();
    void PlayOutro();
    // Jumps to the rest state and stops.
    void Stop();
    bool isPlaying() const { return playing_ != nullptr; }
    // Seconds of game time into the clip that plays (or played last).
    float time() const { return time_; }

    void OnWake() override;
    void OnEnabled() override;
    void Update() override;

private:
    void Play(const UiClip* clip);
    void Apply(const UiKey& k);

    const UiClip* playing_ = nullptr;
    float time_ = 0;
    Vec3 restScale_{1, 1, 1};
    Vec2 restPosition_{};
    Vec3 restLocal_{};
    float restAlpha_ = 1;
    Ref<CanvasGroup> group_;
    Ref<UiRect> rect_;
};

}  // namespace rd
