/*
 * Turns the world's renderers, trails, light, view and UI into a RenderFrame and passes it to the
 * backend. OnRender runs from a Render-phase hook, has Collect refill the shared frame_ and then
 * draws it; Screenshot saves from that same frame_. The counter collects_ is the clock of the mesh
 * cache: Mesh stamps entries with it and PruneMeshes drops stale ones. Order matters inside
 * Collect: the view is settled before the trails, which face it, and the debug lines before the
 * overlay, which prints their number.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/ui_draw_source.h"

namespace rd {
namespace {

// A mesh nobody drew for this many frames is dropped from the cache.
constexpr long long kMeshKeepFrames = 300;

Color Tint(Color c, Color m) {
    return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
}

// World-space bounds of a renderer's box under its transform.
void WorldBounds(const MeshRenderer& r, const Mat4& model, Vec3& lo, Vec3& hi) {
    Vec3 h = r.size * 0.5f;
    // Each bit of i picks the sign of one axis, so the eight values visit the eight corners of a
    // box centred on the local origin. For i = 5 (binary 101) the corner is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        Vec3 p = model.MultiplyPoint3x4(corner);
        lo = i == 0 ? p : Vec3::Min(lo, p);
        hi = i == 0 ? p : Vec3::Max(hi, p);
    }
}

}  // namespace

RenderView ViewFromTransform(const Transform& eye, float fov, float nearZ, float farZ,
                             float aspect) {
    RenderView v;
    v.position = eye.position();
    // The view matrix is the inverse of the eye's placement. Scale is forced to one, so a scaled
    // transform does not stretch the picture.
    v.view = Mat4::TRS(v.position, eye.rotation(), Vec3::one()).inverse();
    v.projection = Mat4::Perspective(fov, aspect, nearZ, farZ);
    return v;
}

RenderSystem::RenderSystem(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it before the object goes away.
    hook_ = world_.AddHook(
        Phase::Render, "RenderSystem", [this] { OnRender(); }, kHookOrder);
}

RenderSystem::~RenderSystem() {
    world_.RemoveHook(hook_);
}

int RenderSystem::AddDebugShapes(DebugShapes provider) {
    // The id is stored before the increment and returned with it, so both are the same number. Ids
    // start at 1 and are not handed out again after a removal.
    debugShapes_.emplace_back(nextDebugId_, std::move(provider));
    return nextDebugId_++;
}

void RenderSystem::RemoveDebugShapes(int id) {
    debugShapes_.erase(std::remove_if(debugShapes_.begin(), debugShapes_.end(),
                                      [id](const auto& p) { return p.first == id; }),
                       debugShapes_.end());
}

MeshHandle RenderSystem::Mesh(const PrimitiveDesc& shape) {
    CachedMesh& entry = meshes_[PrimitiveIdOf(shape)];
    if (!entry.mesh) entry.mesh = std::make_shared<const MeshData>(BuildPrimitive(shape));
    // Asking for a mesh is what keeps it cached. Callers hold a shared handle, so a mesh erased
    // from the cache lives on while a frame still refers to it.
    entry.lastUsed = collects_;
    return entry.mesh;
}

void RenderSystem::PruneMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // An entry stamped 299 is dropped at collect 600, since 301 > 300; one stamped 300 stays
        // until a later pass. The sources of an unchanged static batch are not asked for again and
        // may go too, which is harmless because the batch holds its own copy of the vertices.
        if (collects_ - it->second.lastUsed > kMeshKeepFrames)
            it = meshes_.erase(it);
        else
            ++it;
    }
}

// Without a provider the scene is seen through the main camera, as the game expects.
bool RenderSystem::MainCameraView(RenderView& view) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    view.view = cam->worldToCameraMatrix();
    view.projection = cam->projectionMatrix();
    view.position = cam->transform()->position();
    return true;
}

// Without a source of its own, whatever installed itself as the world's UI supplies the list.
const UiDrawList* RenderSystem::CurrentUi() const {
    // An installed source has the last word: if it returns null there is no UI, and the world's
    // own source is not tried.
    if (uiSource_) return uiSource_();
    const UiDrawSource* ui = world_.FindSystem<UiDrawSource>();
    return ui && ui->current ? ui->current() : nullptr;
}

void RenderSystem::AttachUi() {
    frame_.ui = CurrentUi();
    frame_.uiTint =
        frame_.ui ? FoldScreenTint(*frame_.ui, frame_.width, frame_.height) : ScreenTint{};
}

const RenderFrame& RenderSystem::Collect() {
    // Counted first, so zero means that nothing was ever gathered, which Screenshot relies on.
    ++collects_;
    frame_.width = Screen::width;
    frame_.height = Screen::height;
    const RenderQuality& quality = CurrentRenderQuality();
    frame_.renderScale = std::min(Screen::renderScale(), quality.frameScale);
    frame_.settings = settings;
    // A drawable of zero height gets aspect 1 instead of a division by zero.
    float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1;
    frame_.hasView =
        viewProvider_ ? viewProvider_(aspect, frame_.view) : MainCameraView(frame_.view);

    // Reset on each collect, so a light that has gone does not linger in the reused frame.
    frame_.light = DirectionalLight{};
    if (Light* light = world_.FindObjectOfType<Light>()) {
        frame_.light.direction = light->transform()->forward().normalized();
        Color c = light->color;
        frame_.light.color = {c.r * light->intensity, c.g * light->intensity,
                              c.b * light->intensity, 1};
    }
    GatherRenderers();
    GatherTrails();
    if (!quality.blobShadows) frame_.shadows.clear();
    if (!quality.trails) frame_.trails.clear();
    AttachUi();

    // Takes the lines queued by DrawLine since the last collect. A moved-from vector has
    // unspecified contents, so it is cleared before it is filled again.
    frame_.debugLines = std::move(pendingLines_);
    pendingLines_.clear();
    if (debugOverlay)
        for (auto& [id, provider] : debugShapes_) provider(frame_.debugLines);
    BuildOverlay();
    if (collects_ % kMeshKeepFrames == 0) PruneMeshes();
    return frame_;
}

void RenderSystem::GatherRenderers() {
    frame_.batches.clear();
    frame_.shadows.clear();
    // Maps a mesh to its index in frame_.batches; an index stays valid when the vector grows,
    // where a pointer to a batch would not.
    std::unordered_map<const MeshData*, size_t> batchOf;
    std::vector<MeshRenderer*> statics;
    struct Tree {
        Vec3 lo, hi;
    };
    std::map<const Transform*, Tree> trees;  // ordered: shadows come out in a stable order
    for (MeshRenderer* r : world_.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        // Static renderers leave the loop here, before the shadow step, so they get no blob shadow
        // whatever castShadow says.
        if (r->isStatic) {
            statics.push_back(r);
            continue;
        }
        const Mat4& model = r->transform()->localToWorldMatrix();
        MeshHandle mesh = Mesh(r->shape());
        auto [it, added] = batchOf.emplace(mesh.get(), frame_.batches.size());
        if (added) frame_.batches.push_back({mesh, {}});
        // Equal shapes share one cached mesh and so one batch. Colour travels with the instance,
        // so differently coloured copies still share it.
        frame_.batches[it->second].instances.push_back({model, r->material.color});
        if (!r->castShadow) continue;
        Vec3 lo, hi;
        WorldBounds(*r, model, lo, hi);
        // Boxes are merged per root transform, so a figure built of many parts casts one blob and
        // not one for each part.
        auto [tree, fresh] = trees.emplace(r->transform()->root(), Tree{lo, hi});
        if (!fresh) tree->second = {Vec3::Min(tree->second.lo, lo), Vec3::Max(tree->second.hi, hi)};
    }
    if (!CurrentRenderQuality().blobShadows) trees.clear();
    for (auto& [root, t] : trees) {
        float height = t.lo.y - settings.groundHeight;
        if (height < -0.25f || settings.shadowFadeHeight <= 0) continue;  // under the ground
        // With a fade height of 2 and strength 0.4, an object 0.5 above the ground gets fade 0.75
        // and alpha 0.3. One sunk by up to 0.25 clamps to height 0 and keeps the full strength.
        float fade = 1 - Clamp01(height / settings.shadowFadeHeight);
        float alpha = settings.shadowStrength * fade;
        if (alpha <= 0.01f) continue;
        Vec3 centre = (t.lo + t.hi) * 0.5f;
        // Slightly more than half the longer horizontal side: a 1.0 by 0.5 footprint gives radius
        // 0.6.
        float radius = std::max(t.hi.x - t.lo.x, t.hi.z - t.lo.z) * 0.6f;
        frame_.shadows.push_back({{centre.x, settings.groundHeight, centre.z}, radius, alpha});
    }
    GatherStatic(statics);
}

// Merges the static renderers into one world-space mesh and keeps it across frames until a key
// differs.
void RenderSystem::GatherStatic(const std::vector<MeshRenderer*>& statics) {
    std::vector<StaticKey> keys;
    keys.reserve(statics.size());
    for (MeshRenderer* r : statics)
        keys.push_back({r, r->transform()->version(), r->shape(), r->material.color});
    // The comparison is in order, so an added, removed, expired or reordered renderer forces a
    // rebuild, as does a new transform version, shape or colour. The batch test lets an empty set
    // return early, as it has no mesh to keep.
    if (keys == staticKeys_ && (frame_.staticBatch || keys.empty())) return;
    staticKeys_ = std::move(keys);
    frame_.staticBatch.reset();
    if (statics.empty()) return;
    auto merged = std::make_shared<MeshData>();
    merged->name = "static batch";
    for (MeshRenderer* r : statics) {
        const Mat4& model = r->transform()->localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1,
        // 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
        Mat4 normalMatrix = model.inverse().transpose();
        MeshHandle mesh = Mesh(r->shape());
        // Indices of each mesh count from its own first vertex, so they are shifted by what is
        // already merged: after 24 vertices, index 3 becomes 27.
        uint32_t base = static_cast<uint32_t>(merged->vertices.size());
        for (const MeshVertex& v : mesh->vertices)
            merged->vertices.push_back({model.MultiplyPoint3x4(v.position),
                                        normalMatrix.MultiplyVector(v.normal).normalized(),
                                        Tint(v.color, r->material.color)});
        for (uint32_t i : mesh->indices) merged->indices.push_back(base + i);
    }
    // Seeds both bounds with a real vertex, so the merged mesh must have at least one; seeding
    // with zero would stretch the box to the origin.
    merged->boundsMin = merged->boundsMax = merged->vertices.front().position;
    for (const MeshVertex& v : merged->vertices) {
        merged->boundsMin = Vec3::Min(merged->boundsMin, v.position);
        merged->boundsMax = Vec3::Max(merged->boundsMax, v.position);
    }
    frame_.staticBatch = std::move(merged);
}

void RenderSystem::GatherTrails() {
    frame_.trails.clear();
    if (!CurrentRenderQuality().trails) return;
    for (TrailRenderer* t : world_.FindObjectsOfType<TrailRenderer>()) {
        if (!t->enabled()) continue;
        // Sampling goes on without a view, so points still expire and the path has no gap when a
        // camera returns. Building the ribbon needs the eye position.
        t->Sample(Time::time);
        if (frame_.hasView) t->AppendRibbon(frame_.view.position, Time::time, frame_.trails);
    }
}

void RenderSystem::BuildOverlay() {
    frame_.overlay = nullptr;
    if (!debugOverlay || !textPainter_) return;
    overlay_.Clear();
    char text[256];
    // The draw call and triangle counts are those of the previous render, since this frame is not
    // drawn yet. Text beyond the buffer is cut off, not overrun.
    std::snprintf(text, sizeof text,
                  "frame %.1f ms\ndraw calls %d\ntriangles %lld\nobjects %zu\nroutines %zu\n"
                  "debug lines %zu",
                  smoothedFrameMs_, stats_.drawCalls, stats_.triangles, world_.objectCount(),
                  world_.routines().liveCount(), frame_.debugLines.size());
    textPainter_(text, overlay_);
    frame_.overlay = &overlay_;
}

void RenderSystem::OnRender() {
    if (Input::GetKeyDown("f3")) debugOverlay = !debugOverlay;
    // Wall-clock time between renders: a fixed-step run feeds the game a made-up delta.
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Zero marks that there was no earlier render to measure from.
    if (lastRenderSeconds_ > 0) {
        float ms = static_cast<float>((now - lastRenderSeconds_) * 1000.0);
        // The first sample is taken whole, later ones count for a tenth: 16 ms followed by a 26 ms
        // frame shows 17 ms.
        smoothedFrameMs_ = smoothedFrameMs_ <= 0 ? ms : smoothedFrameMs_ * 0.9f + ms * 0.1f;
    }
    lastRenderSeconds_ = now;
    if (!backend_) return;
    Collect();
    // Cleared after Collect, because the overlay built there still reads the old numbers.
    stats_ = {};
    backend_->Render(frame_, stats_);
}

bool RenderSystem::Screenshot(const std::string& path) {
    if (!backend_) {
        Log::Error(Str("screenshot '", path, "' not written: no renderer in this run"));
        return false;
    }
    if (collects_ == 0) Collect();
    // The frame holds a pointer to the UI list, not a copy, so the list and its tint are fetched
    // again before saving.
    AttachUi();
    std::string error;
    if (!backend_->SaveScreenshot(frame_, path, error)) {
        Log::Error(Str("screenshot '", path, "' not written: ", error));
        return false;
    }
    Log::Info(Str("screenshot written: ", path));
    return true;
}

bool TakeScreenshot(const std::string& path) {
    // Works without a current world too: that case and a world with no RenderSystem end in the
    // same logged error.
    World* world = World::CurrentOrNull();
    RenderSystem* render = world ? world->FindSystem<RenderSystem>() : nullptr;
    if (!render) {
        Log::Error(Str("screenshot '", path, "' not written: no renderer in this run"));
        return false;
    }
    return render->Screenshot(path);
}

}  // namespace rd
