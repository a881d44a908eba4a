/*
 * Turns successive readings of one clock into frame steps, each measured from the reading before
 * it.
 */
#include "engine/run/frame_clock.h"

#include <algorithm>
#include <chrono>

namespace rd {

FrameClock::FrameClock(std::function<double()> now, double maxStep)
    : now_(std::move(now)), maxStep_(maxStep), last_(now_()) {}

FrameClock::FrameClock(double maxStep)
    : FrameClock(
          [] {
              using namespace std::chrono;
              return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          maxStep) {}

double FrameClock::Next() {
    const double now = now_();
    // With maxStep 0.1, a 3 s stall returns 0.1. The other 2.9 s are dropped, because last_ still
    // moves to the full reading.
    const double step = std::clamp(now - last_, 0.0, maxStep_);
    last_ = now;
    return step;
}

void FrameClock::Restart() {
    last_ = now_();
}

}  // namespace rd
