#pragma once
// The device facts the application shell reads, in one place so the platform's source can be
// swapped in one line.
#include <string>

#include "engine/core/device.h"

namespace riderduel {

// The platform's unique device identifier ("" when it has none).
inline std::string PlatformDeviceIdentifier() {
    return rd::Device::deviceUniqueIdentifier;
}

}  // namespace riderduel
