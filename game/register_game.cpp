/*
 * Fills the component registry with the game's types, so that templates can name them. Types of
 * the app, match, services and shared code, with a few of the interface, are listed here directly;
 * screens, riders, rewards and the engine add theirs through their own functions, called at the
 * end. Button handlers are registered along the way, apart from the types.
 */
#include "game/register_game.h"

#include "engine/data/component_registry.h"
#include "engine/register_components.h"
#include "game/app/app_start_activity_manager.h"
#include "game/app/auto_quality_detect.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/rewards/register_rewards.h"
#include "game/riders/register_riders.h"
#include "game/services/ads_manager.h"
#include "game/services/facebook_manager.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/language_manager.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/register_screens.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_loading.h"

namespace riderduel {

void RegisterGameComponents() {
    using rd::ComponentRegistry;
    // The string is the name a template has to use. The compiler does not compare it with the
    // type, so renaming a class leaves the string, and the templates relying on it, unchanged.
    ComponentRegistry::Register<AppValueController>("AppValueController");
    ComponentRegistry::Register<AppStartActivityManager>("AppStartActivityManager");
    ComponentRegistry::Register<LanguageManager>("LanguageManager");
    ComponentRegistry::Register<UILoading>("UILoading");
    ComponentRegistry::Register<AutoQualityDetect>("AutoQualityDetect");
    ComponentRegistry::Register<QualityFpsSampler>("QualityFpsSampler");
    ComponentRegistry::Register<CanvasHelper>("CanvasHelper");
    ComponentRegistry::Register<LevelController>("LevelController");
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<VibrationsController>("VibrationsController");
    ComponentRegistry::Register<GameAnalyticsManager>("GameAnalyticsManager");
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Register<AdsManager>("AdsManager");
    ComponentRegistry::Register<FacebookManager>("FacebookManager");
    ComponentRegistry::Register<UIGamePlay>("UIGamePlay");
    ComponentRegistry::Register<DuelDirector>("DuelDirector");
    // Registering the type above does not cover its button calls; they need this separate step.
    UIGamePlay::RegisterButtonHandlers();
    RegisterScreenComponents();
    // A new rider or rewards component belongs in the function of its own group, not in the list
    // above.
    RegisterRiderComponents();
    RegisterRewardComponents();
    rd::RegisterEngineComponents();
}

}  // namespace riderduel
