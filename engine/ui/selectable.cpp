/*
 * Works out whether a control can be used and tints its graphic to match; disabled wins over
 * pressed, and pressed over normal.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace rd {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the control's own object, so a group there counts too; a group that is
    // itself disabled is ignored.
    for (const Transform* t = transform(); t; t = t->parent())
        for (CanvasGroup* g : t->sceneObject()->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

Graphic* Selectable::ResolveTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
    Graphic* g = ResolveTarget();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else if (isPressed())
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

}  // namespace rd
