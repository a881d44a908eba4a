#pragma once
// Graphics quality levels: what a level means to the renderer. The game picks the level (0 is the
// cheapest); the render front end reads the one in force every frame.
//
//   level 0 "Low":    the 3D scene at 0.6 of the drawable (stretched; the UI stays sharp),
//                     no blob shadows, no trails
//   level 1 "High":   the 3D scene at full size, blob shadows and trails
//
// The scale multiplies the one a resolution request gives (Screen::renderScale()); the product
// never drops below 0.25.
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
    // The scene's render scale in force: Screen::renderScale() times the level's.
    static float SceneRenderScale();
    static void Reset() { level_ = levelCount() - 1; }

private:
    static int level_;
};

}  // namespace rd
