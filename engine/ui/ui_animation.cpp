/*
 * Samples keyed clips over time and writes the result onto an object as scale, position and alpha.
 * Play rewinds the clock and shows the clip's start, then each Update advances the time, evaluates
 * the clip and applies the sample. Apply combines each sample with the rest values stored by
 * OnWake, not with the previous frame, so errors do not build up; OnWake must therefore run before
 * anything plays.
 */
#include "engine/ui/ui_animation.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace rd {

float ApplyEase(UiEase ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case UiEase::Linear:
            return t;
        case UiEase::InQuad:
            return t * t;
        case UiEase::OutQuad:
            return t * (2 - t);
        case UiEase::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // Starts at 0 and ends at 1 but passes above 1 on the way: at t = 0.5, u is -0.5 and the
        // result is about 1.088.
        case UiEase::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

float UiClip::duration() const {
    float d = 0;
    for (const UiKey& k : keys) d = std::max(d, k.time);
    return d;
}

// Finds the first key at or after t and blends from the one before it, so keys must be in time
// order. Two keys with the same time make a jump: the earlier one holds at that instant, the later
// one right after.
UiKey UiClip::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        const UiKey& a = keys[i - 1];
        const UiKey& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        float e = ApplyEase(b.ease, span > 0 ? (t - a.time) / span : 1);
        UiKey k = b;
        k.time = t;
        // Unclamped so that OutBack's overshoot reaches the values instead of being cut at the
        // target.
        k.scale = LerpUnclamped(a.scale, b.scale, e);
        k.position = a.position + (b.position - a.position) * e;
        k.alpha = LerpUnclamped(a.alpha, b.alpha, e);
        return k;
    }
    return keys.back();
}

void UIAnimation::OnWake() {
    restScale_ = transform()->localScale();
    restLocal_ = transform()->localPosition();
    rect_ = GetComponent<UiRect>();
    if (rect_) restPosition_ = rect_->anchoredPosition;
    group_ = GetComponent<CanvasGroup>();
    if (!group_) group_ = sceneObject()->AddComponent<CanvasGroup>();
    restAlpha_ = group_->alpha;
}

void UIAnimation::OnEnabled() {
    if (playIntroOnEnabled) PlayIntro();
}

void UIAnimation::PlayIntro() {
    Play(&intro);
}
void UIAnimation::PlayOutro() {
    Play(&outro);
}

void UIAnimation::Stop() {
    playing_ = nullptr;
    time_ = 0;
    // A default key is neutral (scale 1, offset 0, alpha 1), so applying it restores the rest
    // state.
    Apply(UiKey{});
}

void UIAnimation::Play(const UiClip* clip) {
    time_ = 0;
    // An empty clip stops whatever was playing and leaves the object as it looks now.
    playing_ = clip->keys.empty() ? nullptr : clip;
    if (playing_) Apply(clip->Evaluate(0));
}

void UIAnimation::Update() {
    if (!playing_) return;
    time_ += Time::delta;
    Apply(playing_->Evaluate(time_));
    // Tested after Apply, so a step past the end still writes the last key before playback stops.
    if (time_ >= playing_->duration()) playing_ = nullptr;
}

void UIAnimation::Apply(const UiKey& k) {
    transform()->SetLocalScale({restScale_.x * k.scale, restScale_.y * k.scale, restScale_.z});
    // The layout derives the Transform position from the anchors, so the offset goes into
    // anchoredPosition when there is a UiRect.
    if (UiRect* rt = rect_.get())
        rt->anchoredPosition = restPosition_ + k.position;
    else
        transform()->SetLocalPosition(restLocal_ + Vec3{k.position.x, k.position.y, 0});
    if (CanvasGroup* g = group_.get()) g->alpha = restAlpha_ * k.alpha;
}

}  // namespace rd
