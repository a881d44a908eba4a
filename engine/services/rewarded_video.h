#pragma once
// The local rewarded-video service: it behaves like an advertising service the game talks to.
//
//   RewardedVideo& ads = RewardedVideo::Get();
//   ads.AddListener(this);
//   ads.Initialize("game-id", false);     // completes on a later frame
//   if (ads.IsReady("Rewarded_Android")) ads.Show("Rewarded_Android");
//   // ... OnAdsDidFinish(placement, ShowResult::Finished) arrives on the main thread
//
// Initialisation takes `initSeconds` of real time; then every configured placement loads for
// `loadSeconds` and is filled or not by the fill mode (`--ads-fill always|never|random`): a filled
// placement reports ready, an unfilled one reports an error and tries again later. Showing a
// ready placement covers the game with a full-screen overlay: a few seconds of animated pictures
// with a countdown and a close button. Closing it early is a skipped view, watching to the end a
// finished one; either way the placement loads again. Showing a placement that is not ready
// reports a failed view. Everything is driven by the frame loop (real time, so slow motion or a
// frozen game clock do not stretch a video) and every callback runs on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/recent.h"

namespace rd {

enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };
enum class AdFill { Always, Never, Random };

// Parses "always", "never" or "random"; false for anything else.
bool ParseAdFill(const std::string& text, AdFill& out);

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) { (void)placementId; }
    virtual void OnAdsDidError(const std::string& message) { (void)message; }
    virtual void OnAdsDidStart(const std::string& placementId) { (void)placementId; }
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

struct RewardedVideoDesc {
    std::vector<std::string> placements{"Rewarded_Android"};
    AdFill fill = AdFill::Always;
    float initSeconds = 0.5f;      // real seconds from Initialize to initialised
    float loadSeconds = 0.3f;      // real seconds a placement takes to load (or to find no fill)
    float videoSeconds = 5.0f;     // real seconds of a video watched to the end
    float retrySeconds = 2.0f;     // real seconds before an unfilled placement tries again
    uint64_t randomSeed = 0x5eed;  // the fill draws of AdFill::Random (not the game's random)
    // Asset paths of the pictures the video shows ("Sprites/Loadouts/..."); none: coloured cards.
    std::vector<std::string> pictures;
};

class RewardedVideo {
public:
    static RewardedVideo& Get();

    // Settings for the next Initialize (fill, timings, pictures). Placements already loading
    // keep their draw.
    void Configure(const RewardedVideoDesc& desc);
    const RewardedVideoDesc& desc() const { return desc_; }
    void SetFill(AdFill fill) { desc_.fill = fill; }

    void AddListener(AdsListener* listener);
    void RemoveListener(AdsListener* listener);

    // Starts the service in the current world; a second call while initialising or initialised
    // only records the call.
    void Initialize(const std::string& gameId, bool testMode);
    bool IsReady(const std::string& placementId) const;
    // Shows the placement's video (see the header comment); the outcome comes to the listeners.
    void Show(const std::string& placementId);
    bool isShowing() const;

    // Ends the video on screen as the player would: closing it (skipped) or by waiting it out.
    void Close();
    void WatchToEnd();

    // Advances the service by real seconds; called by its driver component every frame.
    void Tick(float realSeconds);

    // Everything the game asked, oldest first: "Initialize game-id test=0", "IsReady X -> 1",
    // "Show X", ...
    const Recent<std::string>& calls() const { return calls_; }
    // Back to a fresh, uninitialised service with default settings (tests, a new world).
    void Reset();

private:
    enum class State { Off, Initialising, Ready };
    struct Placement {
        std::string id;
        bool ready = false;
        float untilLoaded = 0;  // real seconds left of the current load; < 0: not loading
    };
    Placement* Find(const std::string& id);
    const Placement* Find(const std::string& id) const;
    void StartLoad(Placement& p, float seconds);
    void Finish(ShowResult result);
    void EnsureDriver();
    template <class F>
    void Notify(F&& f);

    RewardedVideoDesc desc_;
    State state_ = State::Off;
    float untilInitialised_ = 0;
    std::vector<Placement> placements_;
    std::vector<AdsListener*> listeners_;
    std::string showing_;  // placement on screen, "" when none
    float shownFor_ = 0;   // real seconds the current video has played
    Ref<SceneObject> overlay_, driver_;
    Pcg32 fillRandom_{0x5eed};
    mutable Recent<std::string> calls_;  // IsReady is a query but still a call to record
};

}  // namespace rd
