#pragma once
// Device facts of a browser (the screen's size and density follow the page's layout each
// frame): memory (navigator.deviceMemory where offered),
// language (navigator.language), a device id kept in localStorage ("riderduel.device-id"; for
// this page only when storage is blocked), handheld when a coarse pointer (touch) is the main
// one; links opened with window.open in a new tab without an opener (haptics: web_vibration.h).
#include <string>

namespace rd::web {

void InitWebDeviceFacts();

// Opens an accepted http(s) link in a new tab that gets no handle back to the game's page.
bool OpenLinkInNewTab(const std::string& url);

}  // namespace rd::web
