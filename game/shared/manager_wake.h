#pragma once
// The long-lived managers' wake pattern: the first to wake becomes `T::Instance`, a later copy
// (a scene loaded again creates one) destroys its own object; either way the object survives
// scene loads.
#include "engine/core/engine.h"

namespace riderduel {

// Call from OnWake. True when `self` is now the live instance.
template <class T>
bool WakeManager(T* self) {
    rd::SceneObject* go = self->sceneObject();
    rd::KeepAcrossScenes(go);
    if (T::Instance && T::Instance != self) {
        rd::Destroy(go);
        return false;
    }
    T::Instance = self;
    return true;
}

// Call from OnDestroy.
template <class T>
void ForgetManager(T* self) {
    if (T::Instance == self) T::Instance = nullptr;
}

}  // namespace riderduel
