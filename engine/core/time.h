#pragma once
// The frame clock. Written by the world once per frame; read by everyone.

namespace rd {

struct Time {
    // Seconds of game time this frame took (real delta times timeScale).
    static inline float delta = 0;
    // Seconds of real time this frame took.
    static inline float realDelta = 0;
    // Multiplier from real to game time; 0 freezes game time, game-time waits and tweens.
    static inline float timeScale = 1;
    // Game-time seconds since the world started.
    static inline double time = 0;
    // Real seconds since the world started.
    static inline double realTime = 0;
    // Frames begun since the world started (the first frame is 1).
    static inline long long frame = 0;
    // The real step of a fixed-step run (0 when the platform measures each frame).
    static inline float fixedStep = 0;
    // What the game asks the platform for; the desktop paces frames with it (-1: platform default).
    static inline int targetFrameRate = -1;

    static void Reset() {
        delta = realDelta = 0;
        timeScale = 1;
        time = realTime = 0;
        frame = 0;
        targetFrameRate = -1;
    }
};

}  // namespace rd
