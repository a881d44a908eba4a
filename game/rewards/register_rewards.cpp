/*
 * Registers the component types of the store, the chest reward, the coin animation and the rider's
 * outfit, then the button handlers of the two screens that have them. RegisterGameComponents calls
 * it during start-up.
 */
#include "game/rewards/register_rewards.h"

#include "engine/data/component_registry.h"
#include "game/match/camera_rotate.h"
#include "game/rewards/rider_outfit.h"
#include "game/rewards/store_preview.h"
#include "game/rewards/ui_chest_reward.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/rewards/ui_store.h"

namespace riderduel {

void RegisterRewardComponents() {
    using rd::ComponentRegistry;
    ComponentRegistry::Register<UICoinAnimation>("UICoinAnimation");
    ComponentRegistry::Register<UIChestReward>("UIChestReward");
    ComponentRegistry::Register<UIStore>("UIStore");
    ComponentRegistry::Register<UIStoreItemPrefab>("UIStoreItemPrefab");
    ComponentRegistry::Register<UIStoreCategoryPrefab>("UIStoreCategoryPrefab");
    // StorePreview adds this component to the main camera in code when it is lacking; the
    // registration lets templates name it as well.
    ComponentRegistry::Register<CameraRotate>("CameraRotate");
    ComponentRegistry::Register<RiderOutfit>("RiderOutfit");
    ComponentRegistry::Register<StorePreview>("StorePreview");
    UIStore::RegisterButtonHandlers();
    UIChestReward::RegisterButtonHandlers();
}

}  // namespace riderduel
