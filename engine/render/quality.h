#pragma once
// Graphics quality levels: what a level means to the renderer. The game picks the level (0 is the
// cheapest); the render front end reads the one in force every frame.
//
//   level 0 "Low":    the whole frame (scene and UI) at 0.75 of the drawable, stretched to it;
//                     no blob shadows, no trails
//   level 1 "High":   the whole frame at full size, blob shadows and trails
//
// A level is applied through the renderer's lever (render_quality.h); the smaller of the level's
// scale and a resolution request's (Screen::renderScale()) is used.
#include <string>

namespace rd {

struct QualityLevel {
    const char* name;
    float renderScale;  // fraction of the drawable's width and height the scene is drawn at
    bool blobShadows;
    bool trails;
};

struct Quality {
    static int levelCount();
    // Sets the level in force, clamped into 0..levelCount()-1.
    static void SetQualityLevel(int level);
    static int GetQualityLevel() { return level_; }
    static const QualityLevel& current();
    // "Low", "High"; "" for a level outside the table.
    static std::string Name(int level);
    // The render scale in force: the smaller of the level's and a resolution request's.
    static float SceneRenderScale();
    static void Reset();

private:
    static int level_;
};

}  // namespace rd
