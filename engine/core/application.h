#pragma once
// What the game can ask of the running application.
namespace rd {

struct Application {
    // Asks the run loop to stop after the current frame with `exitCode`.
    static void Quit(int exitCode = 0) {
        quitRequested = true;
        Application::exitCode = exitCode;
    }
    static inline bool quitRequested = false;
    static inline int exitCode = 0;
    // True while the platform reports the game as paused (focus lost, minimised).
    static inline bool isPaused = false;
    static void Reset() {
        quitRequested = false;
        exitCode = 0;
        isPaused = false;
    }
};

}  // namespace rd
