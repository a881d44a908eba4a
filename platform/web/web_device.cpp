/*
 * Reads the browser's facts through small JavaScript functions and stores them in the engine's
 * device, input and screen settings, and opens links in new tabs. Text crosses as a malloc'ed
 * UTF-8 buffer that `Text` copies and frees; numbers come back as doubles, 0 when the browser does
 * not tell.
 */
#include "platform/web/web_device.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"

// clang-format off
EM_JS(char*, rd_device_text, (int which), {
    var text = "";
    try {
        if (which === 0) {
            text = navigator.language || "";
        } else if (which === 1) {
            // 32 lower-case hex digits from the browser"s random source, kept between visits.
            var key = "riderduel.device-id", id = null;
            // Its own try: with storage blocked `id` stays null and a new one is made below,
            // instead of the outer catch returning "".
            try { id = globalThis.localStorage.getItem(key); } catch (e) {}
            if (!id || !/^[0-9a-f]{32}$/.test(id)) {
                var bytes = new Uint8Array(16);
                crypto.getRandomValues(bytes);
                // Adding 256 keeps the leading zero of small bytes: 5 becomes 261, "105", then
                // "05", so 16 bytes give 32 digits.
                id = Array.prototype.map.call(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join("");
                try { globalThis.localStorage.setItem(key, id); } catch (e) {}
            }
            text = id;
        }
    } catch (e) {}
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

EM_JS(double, rd_device_number, (int which), {
    try {
        if (which === 0) return navigator.deviceMemory || 0;
        if (which === 1) return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
    } catch (e) {}
    return 0;
});

EM_JS(int, rd_device_open, (const char* url), {
    try {
        // With noopener the new page cannot reach (or navigate) this one; open() then returns
        // null by design, so only an exception counts as refused.
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace rd::web {
namespace {

std::string Text(int which) {
    char* p = rd_device_text(which);
    std::string s = p ? p : "";
    // Pairs with the `_malloc` in `rd_device_text`; the string above already holds its own copy.
    std::free(p);
    return s;
}

}  // namespace

void InitWebDeviceFacts() {
    // The browser reports GiB, so 0.5 becomes 512 and 8 becomes 8192; unknown stays 0.
    Device::systemMemorySize = static_cast<int>(rd_device_number(0) * 1024);
    Device::systemLanguage = LanguageFromLocale(Text(0));
    Device::deviceUniqueIdentifier = Text(1);
    const bool handheld = rd_device_number(1) > 0;
    InputFeed::SetHandheld(handheld);
    Screen::deviceScreen = handheld;
    Device::SetUrlOpener(OpenLinkInNewTab);
}

bool OpenLinkInNewTab(const std::string& url) {
    if (rd_device_open(url.c_str())) return true;
    Log::Warning("OpenURL: the browser refused to open a new tab");
    return false;
}

}  // namespace rd::web
