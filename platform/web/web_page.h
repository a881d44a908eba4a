#pragma once
// The page around the canvas (platform/web/shell/loader.js): its layout, its messages and the
// figures the browser tests read. Every call is a no-op outside a page that has the shell.
#include <string>

#include "engine/core/screen.h"

namespace rd::web {

struct PageLayout {
    int width = 0, height = 0;  // the canvas's drawing buffer, pixels
    Rect safeArea;              // inside the buffer, pixels, y up
    float pixelRatio = 1;       // buffer pixels per CSS pixel (the device's, capped)
};

// Places the canvas for the current viewport, sizes its buffer (device pixels, capped) and
// measures the safe-area insets. False outside the shell.
bool LayoutPage(PageLayout& out);
// After this the page hands over every new layout at the moment it is made (resize, turning);
// TakeLayoutChange gives the latest once, true when there was one since the last call.
void FollowPageLayout();
bool TakeLayoutChange(PageLayout& out);
// The address's query string without '?' ("" when none).
std::string PageQuery();
// The one notice of the page (later calls while it was shown once do nothing).
void ShowNotice(const std::string& text);
// A message over the game with a Reload button; the game cannot go on.
void ShowFatal(const std::string& title, const std::string& text);
// A passing message over the game without a button (e.g. while graphics are restored).
void ShowStatus(const std::string& title, const std::string& text);
void HideStatus();
// The first frame is on the canvas.
void PageReady();
// The main menu came up (with nothing over it) or went: the page's own buttons for it follow.
void MainMenuShownOnPage(bool shown);

// Figures for the page's tests (window.rdMetrics): each frame's milliseconds in the world step
// and in the renderer's draw calls, and each log line with the frame it was written in.
void RecordFrame(long long frame, double stepMs, double drawMs);
void RecordLog(long long frame, int level, const std::string& text);

}  // namespace rd::web
