#pragma once
// The application pause report of the desktop: the game counts as paused while its window is
// minimised or has lost the focus. Each change sets Application::isPaused, pauses or resumes
// the audio backend and tells every component (OnAppPause), once per change.
namespace rd {

class World;

class AppPause {
public:
    explicit AppPause(World& world) : world_(world) {}
    void Focus(bool focused);
    void Minimised(bool minimised);
    bool minimised() const { return minimised_; }

private:
    void Apply();
    World& world_;
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace rd
