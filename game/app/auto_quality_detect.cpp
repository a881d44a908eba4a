#include "game/app/auto_quality_detect.h"

#include "engine/core/application.h"
#include "engine/core/device.h"
#include "engine/core/screen.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/manager_wake.h"
#include "game/shared/stored_values.h"

namespace riderduel {

using namespace rd;

namespace {
void DebugLog(const std::string& text) {
    if (Device::isDebugBuild) Log::Info(text);
}
}  // namespace

void AutoQualityDetect::OnWake() {
    WakeManager(this);
}

void AutoQualityDetect::OnDestroy() {
    ForgetManager(this);
}

void AutoQualityDetect::StartAdaptQuality() {
    // adapting() reads this handle. Without it the sampler would add nothing, and a mean of 0
    // would count as too slow in every cycle.
    adapting_ = StartRoutine(AdaptQuality(), "AutoQualityDetect.AdaptQuality");
}

// Incremental mean, so no samples are stored: 60 then 30 gives 0 + 60 / 1 = 60, then 60 + (30 -
// 60) / 2 = 45. Count and mean must be zeroed together, or the weights no longer fit.
float AutoQualityDetect::UpdateCumulativeAverageFPS(float newFPS) {
    ++numberOfDataPoints;
    currentAverageFps += (newFPS - currentAverageFps) / static_cast<float>(numberOfDataPoints);
    return currentAverageFps;
}

Routine AutoQualityDetect::AdaptQuality() {
    for (;;) {
        co_await Wait(TimeIntervalToAdaptQualitySettings);
        if (currentAverageFps < LowerFPSThreshold) {
            Quality::SetQualityLevel(Quality::GetQualityLevel() - 1);
            --stability;
            // lastMovementWasDown starts false, so the first slow cycle already counts as a
            // change: slow, fast, slow brings flickering to 3.
            if (!lastMovementWasDown) ++flickering;
            lastMovementWasDown = true;
            DebugLog("Reducing Quality Level, now " + Quality::Name(Quality::GetQualityLevel()));
            if (flickering >= 2) {
                DebugLog("Flickering detected, staying at " +
                         Quality::Name(Quality::GetQualityLevel()) + " to stabilise.");
                Quality::SetQualityLevel(0);
            }
        } else if (currentAverageFps > UpperFPSThreshold) {
            if (Quality::GetQualityLevel() <= 0)
                Quality::SetQualityLevel(Quality::GetQualityLevel() + 1);
            --stability;
            if (lastMovementWasDown) ++flickering;
            lastMovementWasDown = false;
        } else {
            ++stability;
        }
        QualityChange();
        numberOfDataPoints = 0;
        currentAverageFps = 0;
        // Steady cycles add 1 and the others take 1 away, so the earliest end is after four
        // cycles, 40 seconds at the default interval.
        if (stability > 3) {
            DebugLog("Framerate is stable now, removing automatic adaptation.");
            co_return;
        }
    }
}

int AutoQualityDetect::StoredQualityIndex() {
    const std::string key = QualityIndexKey();
    const int top = Quality::levelCount() - 1;
    // A level past either end means "as low" or "as high as there is": the nearest level, not
    // the first run's, so a stored -1 never turns into the costlier level 1.
    if (Prefs::HasKey(key) && !StoredAsText(key)) {
        const int32_t stored = Prefs::GetInt(key);
        if (stored < 0 || stored > top) {
            const int nearest = stored < 0 ? 0 : top;
            Log::Error(Str("stored \"", key, "\" is ", stored, ", outside 0..", top,
                           "; using the nearest level ", nearest));
            Prefs::SetInt(key, nearest);
            return nearest;
        }
    }
    return ReadStoredInt(key, 0, 1, 0, top);
}

void AutoQualityDetect::QualityChange() {
    Quality::SetQualityLevel(StoredQualityIndex());
    const AppValueController* values = AppValueController::Instance;
    int firstWidth = values ? values->ScreenWidth : Screen::width;
    int firstHeight = values ? values->ScreenHeight : Screen::height;
    // The first run stores its screen size before anything gets here; a size lost since is
    // replaced by the current one rather than dividing by zero.
    if (firstWidth <= 0 || firstHeight <= 0) {
        firstWidth = Screen::width;
        firstHeight = Screen::height;
    }
    const float ratio = static_cast<float>(firstHeight) / static_cast<float>(firstWidth);
    const int reportedWidth = Screen::width;
    const int memory = Device::systemMemorySize;
    // The resolution asked for is a phone's own screen at the first run's shape. A desktop
    // window's size is the player's choice and says nothing of the device: capping it from the
    // first run's window would draw every later window (a portrait one after a 1280x720 first
    // run, a 1920x1080 one) blurred for good. So a window asks for nothing.
    auto request = [ratio](int w) {
        if (Screen::deviceScreen)
            Screen::SetResolution(w, static_cast<int>(ratio * static_cast<float>(w)), true);
    };
    if (!Screen::deviceScreen) Screen::SetResolution(0, 0, false);
    int width = 1280;
    if (Quality::GetQualityLevel() != 0 && reportedWidth > 1920 && memory > 3000) width = 1920;
    request(width);
    if (reportedWidth <= veryLowDeviceWidthMinLimit && memory <= veryLowDeviceRAMMinLimit) {
        veryLowDeviceActive = true;
        if (reportedWidth < 1000)
            request(960);
        else if (reportedWidth <= 1920)
            request(1280);
    }
    Time::targetFrameRate = 60;
}

void AutoQualityDetect::OnLowMemory() {
    if (AppValueController::Instance) AppValueController::Instance->LowMemoryWarning = true;
    veryLowDeviceActive = true;
    Assets::UnloadUnused();
    StartRoutine(SetUnloadUnusedAssets(), "AutoQualityDetect.SetUnloadUnusedAssets");
}

Routine AutoQualityDetect::SetUnloadUnusedAssets() {
    co_await Wait(3);
    Assets::UnloadUnused();
}

void QualityFpsSampler::OnWake() {
    lowMemorySeen_ = Application::lowMemoryReports;
}

void QualityFpsSampler::Update() {
    AutoQualityDetect* detect = AutoQualityDetect::Instance;
    if (!detect) return;
    if (Application::lowMemoryReports != lowMemorySeen_) {
        lowMemorySeen_ = Application::lowMemoryReports;
        detect->OnLowMemory();
    }
    if (!detect->adapting() || Time::realDelta <= 0) return;
    detect->UpdateCumulativeAverageFPS(1.0f / Time::realDelta);
}

}  // namespace riderduel
