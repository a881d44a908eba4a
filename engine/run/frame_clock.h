#pragma once
// The real time a frame stands for: the wall time since the previous frame began, whatever the
// frame cost (game code, drawing, waiting for the display), clamped after a stall so one long
// frame does not throw the game forward.
#include <functional>

namespace rd {

class FrameClock {
public:
    // `now` reads a monotonic clock in seconds. `maxStep` (seconds) is the longest frame counted.
    FrameClock(std::function<double()> now, double maxStep);
    // A steady wall clock.
    explicit FrameClock(double maxStep);

    // Seconds since the previous call (or since construction / Restart), in [0, maxStep].
    double Next();
    // Starts counting afresh from now: the time spent away (a minimised window) is not a frame.
    void Restart();

private:
    std::function<double()> now_;
    double maxStep_;
    double last_;
};

}  // namespace rd
