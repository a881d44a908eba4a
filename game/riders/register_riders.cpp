/*
 * Prepares the engine for the riders' templates in two steps: it makes sure the layer names they
 * use exist, then registers their component types by name. Layers come first and may land on other
 * indices than the usual ones, so code should look a layer up by name rather than by number.
 */
#include "game/riders/register_riders.h"

#include "engine/data/component_registry.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/character_trigger_disable.h"
#include "game/riders/collider_time_scale.h"
#include "game/riders/fx_effect.h"
#include "game/riders/player_controller.h"
#include "game/riders/rig_point.h"
#include "game/riders/weapon.h"
#include "game/riders/weapon_trigger.h"

namespace riderduel {

namespace {

// The layers the riders' templates and rays use. Each keeps the index of the project's layer
// table it already has; an unnamed one takes its usual index, or the first free one.
void NameRiderLayers() {
    const std::pair<int, const char*> layers[] = {{8, "TargetObject"}, {9, "Wall"}, {10, "Enemy"}};
    for (const auto& [usual, name] : layers) {
        if (rd::LayerMask::NameToLayer(name) >= 0) continue;
        int index = usual;
        // The search only climbs from the usual index, and the bound is tested before the name is
        // read. If index 8 already holds another name and 9 to 11 are free, "TargetObject" takes
        // 9, which pushes "Wall" to 10 and "Enemy" to 11.
        while (index < rd::LayerMask::kLayerCount && !rd::LayerMask::LayerToName(index).empty())
            ++index;
        if (index == rd::LayerMask::kLayerCount) {
            rd::Log::Error(rd::Str("no free layer left for \"", name, "\""));
            continue;
        }
        rd::LayerMask::SetLayerName(index, name);
    }
}

}  // namespace

void RegisterRiderComponents() {
    NameRiderLayers();
    using rd::ComponentRegistry;
    ComponentRegistry::Register<PlayerController>("PlayerController");
    ComponentRegistry::Register<AICharacterController>("AICharacterController");
    ComponentRegistry::Register<CharacterIKController>("CharacterIKController");
    ComponentRegistry::Register<RigPoint>("RigPoint");
    ComponentRegistry::Register<Weapon>("Weapon");
    ComponentRegistry::Register<WeaponTrigger>("WeaponTrigger");
    ComponentRegistry::Register<FXEffect>("FXEffect");
    ComponentRegistry::Register<ColliderTimeScale>("ColliderTimeScale");
    ComponentRegistry::Register<CharacterTriggerDisable>("CharacterTriggerDisable");
}

}  // namespace riderduel
