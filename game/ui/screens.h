#pragma once
// The screen manager and every screen component.
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_level_failed.h"
#include "game/ui/ui_level_success.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_settings.h"
