#pragma once
// The device facts the application shell reads, in one place so the platform's source can be
// swapped in one line.
#include <string>

namespace riderduel {

// Until the platform reports its device facts, the identifier lives here (empty: none).
inline std::string& DeviceIdentifierSource() {
    static std::string id;
    return id;
}

// The platform's unique device identifier ("" when it has none).
inline std::string PlatformDeviceIdentifier() {
    return DeviceIdentifierSource();
}

}  // namespace riderduel
