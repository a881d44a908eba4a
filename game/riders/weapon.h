#pragma once
// On the root of every weapon and shield item: shows the intact or the broken model; a broken
// item lets its pieces fall and removes itself `DestroyTime` seconds later.
#include "engine/core/engine.h"

namespace riderduel {

class Weapon : public rd::Component {
public:
    rd::Ref<rd::SceneObject> defaultMesh;  // the intact model (template)
    rd::Ref<rd::SceneObject> brokenMesh;   // the broken model; each direct child is one piece
    bool isMyCharacter = false;            // the item belongs to the player's rider
    bool isBroken = false;                 // set once, by whoever breaks the item
    float DestroyTime = 3;                 // seconds of game time from breaking to removal

    template <class V>
    void fields(V& v) {
        v("defaultMesh", defaultMesh);
        v("brokenMesh", brokenMesh);
        v("isMyCharacter", isMyCharacter);
        v("isBroken", isBroken);
        v("DestroyTime", DestroyTime);
    }

    void OnWake() override;

    // Intact model when `isDefault`, broken model otherwise (which then falls apart). Callers
    // set `isBroken` before calling with false.
    void SetNonBroken(bool isDefault);
    // Gives every loose piece a rigid body and schedules the item's removal.
    void FXBroken();
};

}  // namespace riderduel
