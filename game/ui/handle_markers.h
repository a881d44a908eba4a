#pragma once
// How the handle markers read on the gameplay screen: each marker joined to the limb or item it
// moves by a thin line (a marker may sit aside of its handle so that no two overlap), one colour
// per kind (limbs and head yellow, held items blue, the body green), a pressed look while held,
// and a "stopped" look with a faint line to the finger once the held handle reaches its limit.
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class CharacterIKController;

class HandleMarkers {
public:
    // Call after the rig has placed the markers this frame.
    void Update(const CharacterIKController& rig,
                const std::vector<rd::Ref<rd::SceneObject>>& markers);

    static constexpr rd::Color kLimb{1, 0.85f, 0.2f, 0.95f};
    static constexpr rd::Color kItem{0.3f, 0.8f, 1, 0.95f};
    static constexpr rd::Color kBody{0.45f, 0.92f, 0.5f, 0.95f};
    static constexpr rd::Color kStopped{0.95f, 0.3f, 0.25f, 1};
    static constexpr rd::Color kLine{1, 1, 1, 0.75f};
    static constexpr rd::Color kFingerLine{0.95f, 0.3f, 0.25f, 0.45f};
    static constexpr float kPressedScale = 1.3f;
    static constexpr float kLineWidth = 3;  // canvas units

    // What marker `i` shows now (for tests and screenshots).
    struct Look {
        rd::Color dot;
        float scale = 1;
        bool lineShown = false;
        rd::Color line;
    };
    Look look(size_t i) const { return i < looks_.size() ? looks_[i] : Look{}; }
    rd::SceneObject* line(size_t i) const { return i < lines_.size() ? lines_[i].get() : nullptr; }

private:
    rd::SceneObject* LineFor(size_t i, rd::SceneObject& marker);
    std::vector<rd::Ref<rd::SceneObject>> lines_;
    std::vector<Look> looks_;
};

}  // namespace riderduel
