#pragma once
// The world's renderer front end. In the Render phase (after the UI toolkit has built its draw
// list: this hook runs late in the phase) it gathers every active `MeshRenderer`, `TrailRenderer`
// and the `Light` into a `RenderFrame` and hands it to the backend. Without a backend (headless
// runs) nothing is gathered.
//
// The view comes from a provider so that the camera module joins with one call:
//   render.SetViewProvider([](float aspect, RenderView& v) { ...; return true; });
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_backend.h"

namespace rd {

class Transform;
class MeshRenderer;

// A perspective view from a transform: its position, looking along its forward axis.
RenderView ViewFromTransform(const Transform& eye, float fieldOfViewDeg, float nearZ, float farZ,
                             float aspect);

class RenderSystem : public WorldSystem {
public:
    // Order of the render hook inside the Render phase: late, so UI lists are built first.
    static constexpr int kHookOrder = 1000;

    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // Fills the view for a drawable of `aspect` (width / height); false: no camera this frame.
    using ViewProvider = std::function<bool(float aspect, RenderView& out)>;
    void SetViewProvider(ViewProvider provider) { viewProvider_ = std::move(provider); }
    // The game's UI for this frame (called once per frame, may return null).
    using UiSource = std::function<const UiDrawList*()>;
    void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
    // Turns the debug overlay's text into quads (the platform brings a font).
    using TextPainter = std::function<void(const std::string& text, UiDrawList& out)>;
    void SetTextPainter(TextPainter painter) { textPainter_ = std::move(painter); }
    void SetBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* backend() const { return backend_; }

    RenderSettings settings;
    bool debugOverlay = false;  // toggled with F3

    // Debug shapes (colliders, IK targets, ...): providers run every frame the overlay shows.
    using DebugShapes = std::function<void(std::vector<DebugLine>& out)>;
    int AddDebugShapes(DebugShapes provider);
    void RemoveDebugShapes(int id);
    // A line for this frame only.
    void DrawLine(Vec3 a, Vec3 b, Color color) { pendingLines_.push_back({a, b, color}); }

    // Gathers the frame from the world; the Render phase calls it before drawing.
    const RenderFrame& Collect();
    const RenderFrame& frame() const { return frame_; }
    const RenderStats& stats() const { return stats_; }
    // Writes the last gathered frame as a PNG. Logs an error and returns false on failure.
    bool Screenshot(const std::string& path);
    // The shared mesh of a shape (built once, dropped when unused for a while).
    MeshHandle Mesh(const PrimitiveDesc& shape);
    size_t cachedMeshCount() const { return meshes_.size(); }

private:
    void OnRender();
    void AttachUi();
    void GatherRenderers();
    void GatherStatic(const std::vector<MeshRenderer*>& statics);
    void GatherTrails();
    void BuildOverlay();
    void PruneMeshes();

    struct CachedMesh {
        MeshHandle mesh;
        long long lastUsed = 0;
    };
    // What the static batch was built from; a renderer that died (even if a new one took its
    // address) no longer matches, since its handle has expired.
    struct StaticKey {
        Ref<MeshRenderer> renderer;
        unsigned long long version;
        PrimitiveDesc shape;
        Color color;
        bool operator==(const StaticKey& o) const {
            return renderer == o.renderer && renderer && version == o.version && shape == o.shape &&
                   color == o.color;
        }
    };

    World& world_;
    int hook_ = 0;
    RenderBackend* backend_ = nullptr;
    bool MainCameraView(RenderView& view) const;
    const UiDrawList* CurrentUi() const;

    ViewProvider viewProvider_;
    UiSource uiSource_;
    TextPainter textPainter_;
    RenderFrame frame_;
    RenderStats stats_;
    std::unordered_map<PrimitiveId, CachedMesh, PrimitiveIdHash> meshes_;
    std::vector<StaticKey> staticKeys_;
    std::vector<std::pair<int, DebugShapes>> debugShapes_;
    int nextDebugId_ = 1;
    std::vector<DebugLine> pendingLines_;
    UiDrawList overlay_;
    float smoothedFrameMs_ = 0;
    double lastRenderSeconds_ = 0;
    long long collects_ = 0;
};

// Saves the last rendered frame of the current world as a PNG at `path` (the `screenshot`
// command of scripted runs and `--screenshot` use this). False, with an error logged, when there
// is no renderer (headless) or the file cannot be written.
bool TakeScreenshot(const std::string& path);

}  // namespace rd
