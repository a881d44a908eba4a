#include "game/riders/collider_time_scale.h"

#include "engine/physics/collider.h"
#include "game/riders/rider_links.h"

namespace riderduel {

void ColliderTimeScale::OnTriggerBegin(rd::Collider& other) {
    // The literal tag, not TagPlayer: the volumes watch the player's rider by this name.
    if (!other.sceneObject()->HasTag("Player")) return;
    if (NormalTimeActive)
        links::SetNormalTime();
    else
        links::SetSlowTime(links::SlowTimeValue());
}

}  // namespace riderduel
