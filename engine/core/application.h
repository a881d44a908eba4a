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
    // How often the platform has said the system runs low on memory (a phone's warning; desktops
    // never send one). Readers compare it with the count they last saw.
    static inline int lowMemoryReports = 0;
    static void ReportLowMemory() { ++lowMemoryReports; }
    static void Reset() {
        quitRequested = false;
        exitCode = 0;
        isPaused = false;
        lowMemoryReports = 0;
    }
};

}  // namespace rd
