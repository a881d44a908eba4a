#pragma once
// Device facts of the desktop: memory, language, a device id kept in the user's data folder,
// and opening links with xdg-open (no shell involved).
#include <string>

namespace rd {

// $XDG_DATA_HOME/riderduel, else ~/.local/share/riderduel ("" when neither can be told).
std::string UserDataFolder();

// Reads the device id kept in `folder` ("device-id"), or makes one and keeps it there. A
// missing or unreadable folder gives an id for this run only, with a warning.
std::string LoadOrCreateDeviceId(const std::string& folder);
// 32 lower-case hex digits from the system's random source.
std::string NewDeviceId();
bool IsDeviceId(const std::string& text);

// Starts `xdg-open url` (no shell, the URL as its one argument) without waiting for it.
bool LaunchBrowser(const std::string& url);

// Fills Device and Screen facts and installs the link opener. Needs SDL initialised.
void InitNativeDeviceFacts();

}  // namespace rd
