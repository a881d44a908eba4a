#pragma once
// Frame-rate driven quality adaptation. Idle after creation: the start-up starts AdaptQuality once
// the first duel is set up (so the loading frames do not count), and QualityFpsSampler, on the
// same template, feeds 1 / realDelta of every frame into the running mean while the
// routine runs. Every TimeIntervalToAdaptQualitySettings seconds of game time a cycle compares
// the mean with the thresholds, moves the level, then QualityChange re-applies the stored
// "QualityIndex": the level in force after a cycle is always the stored one, the moves only show
// in the debug messages. The routine ends once stability passes 3.
//
// QualityChange also asks for a resolution from the first run's screen ratio and the memory,
// where the game fills a handheld's own screen (Screen::deviceScreen); a request never resizes
// anything, it only caps the frame's render scale. A desktop window asks for none.
#include "engine/core/engine.h"

namespace riderduel {

class AutoQualityDetect : public rd::Component {
public:
    static inline AutoQualityDetect* Instance = nullptr;

    int numberOfDataPoints = 0;
    float currentAverageFps = 0;                    // frames per second
    float TimeIntervalToAdaptQualitySettings = 10;  // seconds of game time between cycles
    float LowerFPSThreshold = 30;
    float UpperFPSThreshold = 50;
    int stability = 0;
    bool lastMovementWasDown = false;
    int flickering = 0;
    bool veryLowDeviceActive = false;
    int veryLowDeviceWidthMinLimit = 1920;  // pixels
    int veryLowDeviceRAMMinLimit = 4500;    // megabytes

    template <class V>
    void fields(V& v) {
        v("numberOfDataPoints", numberOfDataPoints);
        v("currentAverageFps", currentAverageFps);
        v("TimeIntervalToAdaptQualitySettings", TimeIntervalToAdaptQualitySettings);
        v("LowerFPSThreshold", LowerFPSThreshold);
        v("UpperFPSThreshold", UpperFPSThreshold);
        v("stability", stability);
        v("lastMovementWasDown", lastMovementWasDown);
        v("flickering", flickering);
        v("veryLowDeviceActive", veryLowDeviceActive);
        v("veryLowDeviceWidthMinLimit", veryLowDeviceWidthMinLimit);
        v("veryLowDeviceRAMMinLimit", veryLowDeviceRAMMinLimit);
    }

    void OnWake() override;
    void OnDestroy() override;

    void StartAdaptQuality();
    float UpdateCumulativeAverageFPS(float newFPS);
    rd::Routine AdaptQuality();
    void QualityChange();
    void OnLowMemory();
    rd::Routine SetUnloadUnusedAssets();

    // True while AdaptQuality runs.
    bool adapting() const { return adapting_.running(); }

    // The stored "QualityIndex" as a level of the renderer: missing reads 0; a text or a level
    // outside the renderer's table is logged and the nearest sound level used (and stored).
    static int StoredQualityIndex();

private:
    rd::RoutineHandle adapting_;
};

// Feeds the frame rate of every frame (1 / realDelta) into AutoQualityDetect while its
// adaptation runs (frames without a measured duration are skipped), and hands it the platform's
// low-memory reports (Application::ReportLowMemory) as OnLowMemory calls.
class QualityFpsSampler : public rd::Component {
public:
    void OnWake() override;
    void Update() override;

private:
    int lowMemorySeen_ = 0;
};

}  // namespace riderduel
