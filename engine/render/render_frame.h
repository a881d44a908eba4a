#pragma once
// One frame as the renderer backend sees it: gathered from the world by `RenderSystem`, drawn by
// a backend (OpenGL ES on the desktop and the web). Plain data, so it is testable without GL.
#include <string>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/screen_tint.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_draw_list.h"

namespace rd {

// Where the scene is seen from. Left-handed view space, +z forward.
struct RenderView {
    Mat4 view;        // world to view
    Mat4 projection;  // view to GL clip space
    Vec3 position;    // world metres
};

struct MeshInstance {
    Mat4 model;   // object to world
    Color color;  // multiplies the vertex colours
};

// All renderers of one shape: one instanced draw call.
struct MeshBatch {
    MeshHandle mesh;
    std::vector<MeshInstance> instances;
};

struct DirectionalLight {
    Vec3 direction{0.3f, -0.8f, 0.5f};  // world, unit, the way the light travels
    Color color = Color::white();       // colour times intensity
};

// A soft dark disc on the ground plane, one per moving object tree.
struct BlobShadow {
    Vec3 centre;   // world metres, on the ground plane
    float radius;  // metres
    float alpha;   // 0..1
};

struct DebugLine {
    Vec3 a, b;  // world metres
    Color color;
};

struct RenderFrame {
    int width = 0, height = 0;  // pixels of the drawable
    float renderScale = 1;      // fraction of width/height the frame (scene and UI) is drawn at
    bool hasView = false;       // without a view only the sky and the UI are drawn
    RenderView view;
    DirectionalLight light;
    RenderSettings settings;
    std::vector<MeshBatch> batches;
    MeshHandle staticBatch;           // world-space, colours baked; may be null
    std::vector<TrailVertex> trails;  // triangles, all trails of the frame
    std::vector<BlobShadow> shadows;
    std::vector<DebugLine> debugLines;
    const UiDrawList* ui = nullptr;       // the game's UI, drawn after the scene
    ScreenTint uiTint;                    // full-screen covers opening `ui`, folded into the scene
    const UiDrawList* overlay = nullptr;  // the debug overlay, drawn last
};

// What the backend reports about the frame it drew.
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int instances = 0;
};

}  // namespace rd
