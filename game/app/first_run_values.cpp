/*
 * Writes the starting values of a player's store: coins, sound, music, vibration and, on a real
 * first run, screen size and quality. The seed decides how far it goes: MissingOnly fills a few
 * gaps, MarkerLost restores the marker and fills every gap, and any other seed overwrites what is
 * there. The key names and starting amounts come from AppValueController, so that manager must
 * exist first; without it nothing is written.
 */
#include "game/app/first_run_values.h"

#include <cstdint>
#include <string>

#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

void SeedFirstRunValues(FirstRunSeed seed) {
    AppValueController* values = AppValueController::Instance;
    if (!values) return;
    VibrationsController* haptics = VibrationsController::Instance;
    if (seed != FirstRunSeed::MissingOnly) {
        const bool keep = seed == FirstRunSeed::MarkerLost;
        auto setInt = [keep](const std::string& key, int32_t value) {
            // With MarkerLost, a player holding 250 coins keeps them; a plain first run sets the
            // starting amount instead.
            if (!keep || !Prefs::HasKey(key)) Prefs::SetInt(key, value);
        };
        auto setString = [keep](const std::string& key, const char* value) {
            if (!keep || !Prefs::HasKey(key)) Prefs::SetString(key, value);
        };
        // Written on this path whatever the seed, but not for MissingOnly, which therefore does
        // not mark the first run as done.
        Prefs::SetString(values->FirstRunApp, "active");
        setInt(values->ScreenWidthText, Screen::width);
        setInt(values->ScreenHeightText, Screen::height);
        setInt(values->MONEYName, values->FirstRunMONEY);
        setInt(values->GOLDName, values->FirstRunGOLD);
        setInt(values->QualityIndexText, 1);
        // Sound and music are stored as text, unlike the integers above; keep the type, as the
        // store has separate calls for each.
        setString(values->SoundIndexText, "1");
        setString(values->MusicIndexText, "1");
        if (haptics && (!keep || !Prefs::HasKey(haptics->VibrateActive)))
            haptics->SetVibrateSettings(VibrateStates::Active);
        return;
    }
    // Gold, quality and screen size are left alone here, even when missing.
    if (!Prefs::HasKey(values->MONEYName)) Prefs::SetInt(values->MONEYName, values->FirstRunMONEY);
    for (const std::string* key : {&values->SoundIndexText, &values->MusicIndexText})
        if (!Prefs::HasKey(*key)) Prefs::SetString(*key, "1");
    if (haptics && !Prefs::HasKey(haptics->VibrateActive))
        Prefs::SetString(haptics->VibrateActive, "Active");
}

}  // namespace riderduel
