/*
 * Turns one cue into a request to the phone's motor and to matching gamepads, and counts the
 * requests taken. Play clamps strengths and rounds the length before the script sees them.
 */
#include "platform/web/web_vibration.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(int, rd_vibration_play, (int ms, double strong, double weak, int pad), {
    var took = 0;
    if (pad < 0 && typeof navigator.vibrate === "function") {
        try { if (navigator.vibrate(ms)) took++; } catch (e) {}
    }
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    for (var i = 0; i < pads.length; ++i) {
        var g = pads[i];
        // getGamepads can leave null in empty slots, so a slot is checked before its index is
        // compared.
        if (!g || (pad >= 0 && g.index !== pad) || !g.vibrationActuator) continue;
        try {
            g.vibrationActuator.playEffect("dual-rumble", { duration: ms, strongMagnitude: strong, weakMagnitude: weak });
            took++;
        } catch (e) {}
    }
    return took;
});
// clang-format on

namespace rd::web {

int WebVibration::Play(const Rumble& rumble, int controllerId) {
    const float strong = std::clamp(rumble.lowFrequency, 0.0f, 1.0f);
    const float weak = std::clamp(rumble.highFrequency, 0.0f, 1.0f);
    // Milliseconds; a motor needs a few to be felt at all.
    const int ms = static_cast<int>(std::lround(std::max(0.0f, rumble.seconds) * 1000));
    // A cue of 0.0004 s rounds to 0 ms and is dropped, while 0.004 s rounds to 4 and is lengthened
    // to 10.
    if (ms <= 0 || (strong <= 0 && weak <= 0)) return 0;
    return rd_vibration_play(std::max(ms, 10), strong, weak, controllerId);
}

}  // namespace rd::web
