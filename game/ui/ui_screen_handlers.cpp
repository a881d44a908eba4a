/*
 * Connects the handler names used by UI events to methods of the screen that holds the pressed
 * object. A handler looks for the screen from the target upwards and returns whether it found one.
 * CallOn serves methods without an argument, and CallWithIndex those that take a screen number as
 * text. Where several screens share a name, their types are tried in turn until one is found.
 */
#include "game/ui/ui_screen_handlers.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_event.h"
#include "game/ui/screens.h"

namespace riderduel {

using namespace rd;

namespace {

// Calls `method` on the first component of type T found on the target or above it.
template <class T>
bool CallOn(SceneObject& target, void (T::*method)()) {
    T* screen = target.FindInParents<T>();
    // False means that no such screen was found; the handlers with several types then try the next
    // one.
    if (!screen) return false;
    (screen->*method)();
    return true;
}

template <class T>
bool CallWithIndex(SceneObject& target, const std::string& argument) {
    T* screen = target.FindInParents<T>();
    if (!screen) return false;
    int index = 0;
    auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
    // The whole text must be one number that fits an int: "3" passes, while "3x" stops early and
    // both "" and " 3" fail to parse.
    if (ec != std::errc() || end != argument.data() + argument.size()) {
        Log::Error(
            Str("UIChange on \"", target.name, "\": '", argument, "' is not a screen number"));
        // True although nothing was called: the screen was found, so the search must not go on to
        // other types and log the same text again.
        return true;
    }
    screen->UIChange(index);
    return true;
}

}  // namespace

void RegisterScreenHandlers() {
    auto reg = [](const char* name, UiEvent::Handler h) { UiEvent::RegisterHandler(name, h); };
    // The screen type is deduced from the method pointer, so a new entry needs only a name and a
    // method.
    reg("SetPlayButton",
        [](SceneObject& t, const std::string&) { return CallOn(t, &UIMainMenu::SetPlayButton); });
    reg("StoreButton",
        [](SceneObject& t, const std::string&) { return CallOn(t, &UIMainMenu::StoreButton); });
    reg("SettingButton",
        [](SceneObject& t, const std::string&) { return CallOn(t, &UIMainMenu::SettingButton); });
    reg("SetInstagramButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIMainMenu::SetInstagramButton);
    });
    reg("SetTwitterButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIMainMenu::SetTwitterButton);
    });
    reg("SetSoundButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::SetSoundButton);
    });
    reg("SetVibrateButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::SetVibrateButton);
    });
    reg("SetSharePlayStatisticsButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::SetSharePlayStatisticsButton);
    });
    reg("SetOkayButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::SetOkayButton);
    });
    reg("PrivacyButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::PrivacyButton);
    });
    reg("UserAgreementButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::UserAgreementButton);
    });
    reg("LicenseAgreementButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UIPopupSettings::LicenseAgreementButton);
    });
    // The failed screen is tried only when no success screen is found, so one press runs at most
    // one of the two methods.
    reg("SetRewardButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UILevelSuccess::SetRewardButton) ||
               CallOn(t, &UILevelFailed::SetRewardButton);
    });
    reg("SetNoThanksButton", [](SceneObject& t, const std::string&) {
        return CallOn(t, &UILevelSuccess::SetNoThanksButton) ||
               CallOn(t, &UILevelFailed::SetNoThanksButton);
    });
    // The number goes to the first type found in this order and to no other. If none is found the
    // handler returns false without reading the argument.
    reg("UIChange", [](SceneObject& t, const std::string& argument) {
        return CallWithIndex<UIMainMenu>(t, argument) ||
               CallWithIndex<UILevelSuccess>(t, argument) ||
               CallWithIndex<UILevelFailed>(t, argument);
    });
}

}  // namespace riderduel
