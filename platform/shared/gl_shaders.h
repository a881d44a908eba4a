#pragma once
// GLSL ES 3.00 sources of the renderer's programs (the same text serves WebGL2).
namespace rd::shaders {

// Lit, instanced meshes: per-vertex position, normal, colour; per-instance model and colour.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sky gradient behind everything: one full-screen triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Unlit coloured geometry in world space: trails, blob shadows, debug lines.
extern const char* const kColorVertex;
extern const char* const kColorFragment;
// Screen-space UI triangles in pixels, textured and tinted.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiCoverageFragment;
extern const char* const kUiPlainFragment;  // untextured commands: no texture fetch
// A frame drawn at a lower scale, stretched over the window: one full-screen triangle.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

}  // namespace rd::shaders
