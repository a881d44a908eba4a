/*
 * Carries calls between the game and the page's shell object, `window.rdPage`, and appends test
 * figures to `window.rdMetrics`. Layouts come two ways: `LayoutPage` asks for one at once, while
 * after `FollowPageLayout` the page pushes new ones into `pendingLayout`, where `TakeLayoutChange`
 * collects them. The messages and signals to the shell all go through `rd_page_call` by method
 * name.
 */
#include "platform/web/web_page.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(int, rd_page_layout, (float* out), {
    if (typeof window === "undefined" || !window.rdPage) return 0;
    var l = window.rdPage.layout();
    HEAPF32[(out >> 2) + 0] = l.width;
    HEAPF32[(out >> 2) + 1] = l.height;
    HEAPF32[(out >> 2) + 2] = l.safeX;
    HEAPF32[(out >> 2) + 3] = l.safeY;
    HEAPF32[(out >> 2) + 4] = l.safeWidth;
    HEAPF32[(out >> 2) + 5] = l.safeHeight;
    HEAPF32[(out >> 2) + 6] = l.pixelRatio;
    return 1;
});

// From now on the page hands each new layout over as it happens (resize, turning, zoom); the
// game reads nothing of the page per frame.
EM_JS(void, rd_page_follow_layout, (), {
    if (typeof window === "undefined" || !window.rdPage) return;
    window.rdPage.onLayout = function (l) {
        _rd_web_page_layout(l.width, l.height, l.safeX, l.safeY, l.safeWidth, l.safeHeight, l.pixelRatio);
    };
});

// The buffer is the caller's to free. `lengthBytesUTF8` leaves out the ending zero, hence the + 1.
EM_JS(char*, rd_page_query, (), {
    var q = (typeof location === "undefined") ? "" : location.search.substring(1);
    var size = lengthBytesUTF8(q) + 1;
    var p = _malloc(size);
    stringToUTF8(q, p, size);
    return p;
});

// A method the shell lacks is skipped silently. It is called as a plain function, so it must not
// rely on `this` being `rdPage`.
EM_JS(void, rd_page_call, (const char* name, const char* a, const char* b), {
    if (typeof window === "undefined" || !window.rdPage) return;
    var f = window.rdPage[UTF8ToString(name)];
    if (f) f(UTF8ToString(a), UTF8ToString(b));
});

// Bounded for long sessions: the 4001st entry drops the oldest 1000 in one go, leaving 3001, so
// the array is not shifted every frame.
EM_JS(void, rd_page_frame, (double frame, double stepMs, double drawMs), {
    if (typeof window === "undefined" || !window.rdMetrics) return;
    var m = window.rdMetrics;
    if (!m.frames) m.frames = [];
    m.frames.push([frame, stepMs, drawMs]);
    if (m.frames.length > 4000) m.frames.splice(0, 1000);
});

EM_JS(void, rd_page_log, (double frame, int level, const char* text), {
    if (typeof window === "undefined" || !window.rdMetrics) return;
    var m = window.rdMetrics;
    if (!m.log) m.log = [];
    m.log.push([frame, level, UTF8ToString(text)]);
    if (m.log.length > 4000) m.log.splice(0, 1000);
});
// clang-format on

namespace {

// Only the latest layout is held: several arriving between two takes count as one change.
rd::web::PageLayout pendingLayout;
bool layoutChanged = false;

}  // namespace

// Called from JavaScript alone, as `_rd_web_page_layout`: C linkage keeps the name plain and
// KEEPALIVE stops the linker from dropping it.
extern "C" EMSCRIPTEN_KEEPALIVE void rd_web_page_layout(float width, float height, float safeX,
                                                        float safeY, float safeWidth,
                                                        float safeHeight, float pixelRatio) {
    pendingLayout.width = static_cast<int>(width);
    pendingLayout.height = static_cast<int>(height);
    pendingLayout.safeArea = {safeX, safeY, safeWidth, safeHeight};
    pendingLayout.pixelRatio = pixelRatio;
    // A layout without area is not reported, and it also withdraws an earlier one not yet taken,
    // whose values it has just overwritten.
    layoutChanged = pendingLayout.width > 0 && pendingLayout.height > 0;
}

namespace rd::web {

bool TakeLayoutChange(PageLayout& out) {
    if (!layoutChanged) return false;
    layoutChanged = false;
    out = pendingLayout;
    return true;
}

void FollowPageLayout() {
    rd_page_follow_layout();
}

// The seven floats come in the order `rd_page_layout` writes them. Without the shell `out` is
// untouched; with an empty canvas it is filled, yet the result is still false.
bool LayoutPage(PageLayout& out) {
    float v[7] = {};
    if (!rd_page_layout(v)) return false;
    out.width = static_cast<int>(v[0]);
    out.height = static_cast<int>(v[1]);
    out.safeArea = {v[2], v[3], v[4], v[5]};
    out.pixelRatio = v[6];
    return out.width > 0 && out.height > 0;
}

std::string PageQuery() {
    char* q = rd_page_query();
    std::string text = q ? q : "";
    std::free(q);
    return text;
}

void ShowNotice(const std::string& text) {
    rd_page_call("notice", text.c_str(), "");
}

void ShowFatal(const std::string& title, const std::string& text) {
    rd_page_call("fatal", title.c_str(), text.c_str());
}

void ShowStatus(const std::string& title, const std::string& text) {
    rd_page_call("message", title.c_str(), text.c_str());
}

void HideStatus() {
    rd_page_call("hideMessage", "", "");
}

void PageReady() {
    rd_page_call("ready", "", "");
}

// The flag travels as text, and in JavaScript "0" would count as true, so false is sent as the
// empty string.
void MainMenuShownOnPage(bool shown) {
    rd_page_call("menuShown", shown ? "1" : "", "");
}

// The frame number goes over as a double, which holds whole numbers exactly up to 2^53.
void RecordFrame(long long frame, double stepMs, double drawMs) {
    rd_page_frame(static_cast<double>(frame), stepMs, drawMs);
}

void RecordLog(long long frame, int level, const std::string& text) {
    rd_page_log(static_cast<double>(frame), level, text.c_str());
}

}  // namespace rd::web
