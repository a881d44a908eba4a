/*
 * Simulates rewarded video ads with a small state machine that Tick advances. Initialize moves it
 * from Off to Initialising, Tick makes it Ready and counts down the placements' loads, and Show
 * takes a ready placement and puts up the overlay. Close, WatchToEnd and the time limit in Tick
 * all end in Finish, which starts the next load and tells the listeners. Callbacks run
 * synchronously, so a listener that calls Show or Close can be called back before that call
 * returns.
 */
#include "engine/services/rewarded_video.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/services/rewarded_video_overlay.h"

namespace rd {

bool ParseAdFill(const std::string& text, AdFill& out) {
    if (text == "always")
        out = AdFill::Always;
    else if (text == "never")
        out = AdFill::Never;
    else if (text == "random")
        out = AdFill::Random;
    else
        return false;
    return true;
}

RewardedVideo& RewardedVideo::Get() {
    static RewardedVideo service;
    return service;
}

// Timings and fill mode are read from desc_ when they are needed, but the placement list is copied
// only by Initialize. Reseeding restarts the sequence of random fill draws.
void RewardedVideo::Configure(const RewardedVideoDesc& desc) {
    desc_ = desc;
    fillRandom_.Seed(desc.randomSeed);
}

void RewardedVideo::AddListener(AdsListener* listener) {
    // Null and already registered listeners are ignored, so nobody is told twice.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RewardedVideo::RemoveListener(AdsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class F>
void RewardedVideo::Notify(F&& f) {
    // A listener may remove itself (its object destroyed) while being told.
    std::vector<AdsListener*> now = listeners_;
    // A listener added during the round is not in the copy and first hears the next notification;
    // one removed before its turn is skipped.
    for (AdsListener* l : now)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void RewardedVideo::EnsureDriver() {
    if (driver_) return;
    SceneObject* go = World::Current().CreateObject("RewardedVideoService");
    go->AddComponent<RewardedVideoDriver>();
    KeepAcrossScenes(go);
    driver_ = go;
}

void RewardedVideo::Initialize(const std::string& gameId, bool testMode) {
    calls_.push_back(Str("Initialize ", gameId, " test=", testMode ? 1 : 0));
    EnsureDriver();
    if (state_ != State::Off) return;
    state_ = State::Initialising;
    untilInitialised_ = desc_.initSeconds;
    placements_.clear();
    // -1 keeps the placements out of the load countdown until Tick reaches Ready and starts their
    // loads.
    for (const std::string& id : desc_.placements) placements_.push_back({id, false, -1});
}

RewardedVideo::Placement* RewardedVideo::Find(const std::string& id) {
    for (Placement& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

const RewardedVideo::Placement* RewardedVideo::Find(const std::string& id) const {
    // The other overload only searches, so casting const away modifies nothing.
    return const_cast<RewardedVideo*>(this)->Find(id);
}

bool RewardedVideo::IsReady(const std::string& placementId) const {
    const Placement* p = Find(placementId);
    // While a video is on screen no placement counts as ready, even one that has loaded.
    bool ready = state_ == State::Ready && p && p->ready && showing_.empty();
    calls_.push_back(Str("IsReady ", placementId, " -> ", ready ? 1 : 0));
    return ready;
}

bool RewardedVideo::isShowing() const {
    return !showing_.empty();
}

void RewardedVideo::StartLoad(Placement& p, float seconds) {
    p.ready = false;
    p.untilLoaded = seconds;
}

void RewardedVideo::Show(const std::string& placementId) {
    calls_.push_back(Str("Show ", placementId));
    Placement* p = Find(placementId);
    // A refused Show leaves a video already on screen untouched and reports Failed before it
    // returns.
    if (state_ != State::Ready || !p || !p->ready || !showing_.empty()) {
        std::string id = placementId;
        Notify([&](AdsListener& l) { l.OnAdsDidFinish(id, ShowResult::Failed); });
        return;
    }
    EnsureDriver();
    p->ready = false;  // one view per load
    showing_ = placementId;
    shownFor_ = 0;
    RewardedVideoOverlay* overlay = RewardedVideoOverlay::Create(desc_.pictures);
    overlay->duration = desc_.videoSeconds;
    overlay_ = overlay->sceneObject();
    std::string id = placementId;
    Log::Info(Str("rewarded video: ", id, " shown (", desc_.videoSeconds, " s)"));
    Notify([&](AdsListener& l) { l.OnAdsDidStart(id); });
}

void RewardedVideo::Close() {
    if (showing_.empty()) return;
    calls_.push_back(Str("Close ", showing_));
    Finish(ShowResult::Skipped);
}

void RewardedVideo::WatchToEnd() {
    if (!showing_.empty()) Finish(ShowResult::Finished);
}

void RewardedVideo::Finish(ShowResult result) {
    std::string id = showing_;
    // Cleared before the listeners are told, so inside OnAdsDidFinish isShowing is false and
    // another loaded placement can be shown.
    showing_.clear();
    if (SceneObject* go = overlay_.get()) Destroy(go);
    overlay_.reset();
    if (Placement* p = Find(id)) StartLoad(*p, desc_.loadSeconds);
    calls_.push_back(Str("Finished ", id, " result=", static_cast<int>(result)));
    // Indexed by the value of ShowResult, so the order must match the enum.
    static const char* kResults[] = {"failed", "skipped", "watched to the end"};
    Log::Info(Str("rewarded video: ", id, " ", kResults[static_cast<int>(result)]));
    Notify([&](AdsListener& l) { l.OnAdsDidFinish(id, result); });
}

// With the default timings and steps of 0.25 s, the second tick brings 0.5 s down to 0 and starts
// the loads; 0.3 s then falls to 0.05 and below 0, so the placement is filled on the fourth tick.
// Time left over from a stage is not carried into the next.
void RewardedVideo::Tick(float realSeconds) {
    // A paused application holds the service still, as a device holds a video in the background.
    if (Application::isPaused) return;
    if (state_ == State::Initialising) {
        untilInitialised_ -= realSeconds;
        if (untilInitialised_ > 0) return;
        state_ = State::Ready;
        for (Placement& p : placements_) StartLoad(p, desc_.loadSeconds);
        return;  // loads start counting next frame
    }
    if (state_ != State::Ready) return;
    for (Placement& p : placements_) {
        if (p.untilLoaded < 0) continue;
        p.untilLoaded -= realSeconds;
        if (p.untilLoaded > 0) continue;
        // The fill mode is read when a load ends, so a SetFill during the load still counts. Only
        // Random consumes a draw, and 0 out of 0 and 1 means filled.
        bool filled = desc_.fill == AdFill::Always ||
                      (desc_.fill == AdFill::Random && fillRandom_.NextBelow(2) == 0);
        if (filled) {
            p.ready = true;
            p.untilLoaded = -1;
            std::string id = p.id;
            Notify([&](AdsListener& l) { l.OnAdsReady(id); });
        } else {
            // The same countdown serves as the retry delay; when it runs out, the fill is decided
            // again.
            p.untilLoaded = desc_.retrySeconds;
            std::string message = Str("no fill for placement ", p.id);
            Notify([&](AdsListener& l) { l.OnAdsDidError(message); });
        }
    }
    if (showing_.empty()) return;
    shownFor_ += realSeconds;
    // The overlay is only given the time to show; shownFor_ decides when the video ends, even if
    // the overlay object is gone.
    if (auto* overlay = overlay_.get() ? overlay_->GetComponent<RewardedVideoOverlay>() : nullptr)
        overlay->elapsed = shownFor_;
    if (shownFor_ >= desc_.videoSeconds) Finish(ShowResult::Finished);
}

// The scene objects are destroyed first because the assignment drops the references to them.
// Listeners are forgotten too and have to be added again.
void RewardedVideo::Reset() {
    if (SceneObject* go = overlay_.get()) Destroy(go);
    if (SceneObject* go = driver_.get()) Destroy(go);
    *this = RewardedVideo();
}

}  // namespace rd
