#pragma once
// The OpenGL ES 3.0 renderer backend. Draw order of a frame: static batch, instanced mesh
// batches (one draw call per shape), the sky where they left the far plane, blob shadows, trails,
// debug lines (all trails in one call, all shadows in one), then the UI list, and the debug
// overlay last at full resolution. A full-screen cover opening the UI list is folded into the
// scene's shaders as a tint instead of being blended over it. At a render scale below 1 the scene
// and the UI are drawn into a smaller target that is stretched to the window.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_backend.h"
#include "platform/shared/gl_api.h"

namespace rd {

class GlRenderer : public RenderBackend {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL ES 3 context. On failure says why in `error`.
    bool Init(std::string& error);

    void Render(const RenderFrame& frame, RenderStats& stats) override;
    bool SaveScreenshot(const RenderFrame& frame, const std::string& path,
                        std::string& error) override;
    // The pixels of the default framebuffer as drawn last: rgba, first row at the top.
    bool ReadPixels(int width, int height, std::vector<unsigned char>& rgba);

private:
    struct Program {
        GLuint id = 0;
        GLint viewProjection = -1;
    };
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<TextureData> source;
        GLuint id = 0;
        unsigned version = 0;
        bool opaque = false;    // every texel has full alpha
        bool coverage = false;  // single channel: white's alpha
    };
    struct Target {
        GLuint framebuffer = 0, color = 0, depth = 0;  // colour: a texture, depth: a renderbuffer
        int width = 0, height = 0;
    };

    GpuMesh& Upload(const MeshHandle& mesh);
    // Binds nothing; returns the GL texture and whether it is fully opaque.
    GLuint Texture(const TextureHandle& texture, bool& opaque, bool& coverage);
    void DrawScene(const RenderFrame& frame, RenderStats& stats);
    // Opaque plain UI quads written into the depth buffer at the near plane before the scene, so
    // the scene's pixels they will cover fail the depth test instead of being shaded for nothing.
    void MaskOpaqueUi(const RenderFrame& frame, RenderStats& stats);
    void DrawSky(const RenderFrame& frame, const Mat4& viewProjection, RenderStats& stats);
    void DrawMeshes(const RenderFrame& frame, const Mat4& viewProjection, RenderStats& stats);
    void DrawShadows(const RenderFrame& frame, RenderStats& stats);
    void DrawTrails(const RenderFrame& frame, RenderStats& stats);
    void DrawLines(const RenderFrame& frame, RenderStats& stats);
    // `width` x `height` are the list's pixels; the current viewport may be smaller (a scaled
    // frame), so clip rectangles are scaled by `scale`. The first `skip` indices in draw order
    // are left out (folded into the scene).
    void DrawUi(const UiDrawList& list, int width, int height, float scaleX, float scaleY,
                uint32_t skip, RenderStats& stats);
    void SetInstanceAttributes(size_t byteOffset);
    bool EnsureTarget(int width, int height);
    void DropTarget();
    void PruneCaches();
    // Draws every pipeline once, each in the states real frames use (scene, shards, trails,
    // blobs, lines, every UI program opaque and blended, the scaled frame's stretch), so that
    // what the driver compiles at a first draw is compiled here. Runs in the second frame: the
    // first one shows the loading cover, which stays up meanwhile.
    void WarmUp(int width, int height);
    bool warmedUp_ = false;

    Program mesh_, sky_, color_, ui_, uiPlain_, uiCoverage_, present_;
    GLint meshLightDirection_ = -1, meshLightColor_ = -1, meshAmbient_ = -1, meshEye_ = -1,
          meshEyeForward_ = -1, meshFogColor_ = -1, meshFog_ = -1;
    GLint skyInverse_ = -1, skyEye_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyHasView_ = -1;
    GLint colorBlob_ = -1, uiScreen_ = -1, uiPlainScreen_ = -1, uiTexture_ = -1;
    GLint uiCoverageScreen_ = -1, uiCoverageTexture_ = -1;
    GLint meshTint_ = -1, skyTint_ = -1, colorTint_ = -1, presentFrame_ = -1;
    GLuint emptyVao_ = 0, instanceBuffer_ = 0, colorVao_ = 0, colorBuffer_ = 0, uiVao_ = 0,
           uiVertices_ = 0, uiIndices_ = 0, white_ = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::unordered_map<const TextureData*, GpuTexture> textures_;
    std::vector<float> instanceScratch_;
    std::vector<TrailVertex> colorScratch_;
    Target target_;
    // Set after the last frame's commands: a frame starts only once the one before it is done,
    // so a driver that queues work (a software rasteriser behind an offscreen swap that never
    // blocks) holds one frame in flight instead of piling frames up in memory.
    GLsync lastFrame_ = nullptr;
    void WaitForLastFrame();
    long long frames_ = 0;
    bool ready_ = false;
};

}  // namespace rd
