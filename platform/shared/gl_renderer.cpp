/*
 * Draws whole frames with OpenGL ES from plain frame data and can read the result back. Init must
 * succeed first: it links the shader programs and builds the shared buffers, and until then
 * drawing does nothing. Render waits for the frame before, draws the scene, then the UI, into the
 * window or a smaller target, stretches that target if used, and adds the overlay. Meshes are
 * uploaded on first use and cached by address with weak references, and entries whose source has
 * died are freed now and then. The scene passes share GL state and two scratch vectors, so their
 * order matters.
 */
#include "platform/shared/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/screen_tint.h"
#include "platform/shared/gl_shaders.h"
#include "platform/shared/png_file.h"

namespace rd {
namespace {

// One instance is 80 bytes. AppendInstance writes this layout and SetInstanceAttributes describes
// it to GL as five vec4 attributes, so all three must change together.
constexpr int kInstanceFloats = 20;  // model matrix (16) and colour (4)
// At 60 frames a second this is a sweep every two seconds, which is also about how long a dead
// mesh's buffers can linger.
constexpr long long kPruneEveryFrames = 120;
constexpr float kShadowLift = 0.02f;  // metres above the ground, against z-fighting

// Returns 0 on failure, a name GL does not give to a real shader, with the driver's log in
// `error`. On success the caller owns the shader and must delete it.
GLuint CompileShader(GLenum type, const char* source, std::string& error) {
    GLuint s = gl::CreateShader(type);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    // Zeroed so that the text is still terminated if the driver writes no log at all.
    char log[1024] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = Str(type == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader: ", log);
    gl::DeleteShader(s);
    return 0;
}

// Writes `out` only on success, so a failed program keeps its id of 0. A compile error is wrapped
// with the program's name, giving for example "mesh program, vertex shader: ..." followed by the
// log.
bool LinkProgram(GLuint& out, const char* vs, const char* fs, const char* name,
                 std::string& error) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return error = Str(name, " program, ", error), false;
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return error = Str(name, " program, ", error), false;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    // A shader attached to a program is only marked for deletion here. GL frees it together with
    // the program, so no shader ids need to be kept.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = Str(name, " program does not link: ", log);
        gl::DeleteProgram(p);
        return false;
    }
    out = p;
    return true;
}

void Uniform3(GLint location, Vec3 v) {
    gl::Uniform3f(location, v.x, v.y, v.z);
}
// Alpha is dropped: the uniforms set through this overload are vec3.
void Uniform3(GLint location, Color c) {
    gl::Uniform3f(location, c.r, c.g, c.b);
}

// With a buffer bound, GL reads the pointer argument of VertexAttribPointer as a byte offset into
// that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Goes column by column, because attributes 3 to 6 each take one column of the model matrix and
// attribute 7 takes the colour.
void AppendInstance(std::vector<float>& out, const Mat4& model, Color color) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.push_back(model.m[c][r]);
    out.insert(out.end(), {color.r, color.g, color.b, color.a});
}

}  // namespace

// Must run while the GL context is still current, since it deletes GL objects.
GlRenderer::~GlRenderer() {
    // Without a finished Init the GL functions themselves may not be loaded.
    if (!ready_) return;
    if (lastFrame_) gl::DeleteSync(lastFrame_);
    for (auto& [key, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vertices);
        gl::DeleteBuffers(1, &m.indices);
    }
    for (auto& [key, t] : textures_) gl::DeleteTextures(1, &t.id);
    DropTarget();
    GLuint vaos[] = {emptyVao_, colorVao_, uiVao_};
    GLuint buffers[] = {instanceBuffer_, colorBuffer_, uiVertices_, uiIndices_};
    gl::DeleteVertexArrays(3, vaos);
    gl::DeleteBuffers(4, buffers);
    gl::DeleteTextures(1, &white_);
    for (Program* p : {&mesh_, &sky_, &color_, &ui_, &uiPlain_, &uiCoverage_, &present_})
        gl::DeleteProgram(p->id);
}

// The GL functions have to be loaded before anything else here. The chain of links stops at the
// first failure, so `error` describes that program alone.
bool GlRenderer::Init(std::string& error) {
    if (!gl::Load(error)) return false;
    if (!LinkProgram(mesh_.id, shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error) ||
        !LinkProgram(sky_.id, shaders::kSkyVertex, shaders::kSkyFragment, "sky", error) ||
        !LinkProgram(color_.id, shaders::kColorVertex, shaders::kColorFragment, "colour", error) ||
        !LinkProgram(ui_.id, shaders::kUiVertex, shaders::kUiFragment, "ui", error) ||
        !LinkProgram(uiPlain_.id, shaders::kUiVertex, shaders::kUiPlainFragment, "plain ui",
                     error) ||
        !LinkProgram(uiCoverage_.id, shaders::kUiVertex, shaders::kUiCoverageFragment,
                     "coverage ui", error) ||
        !LinkProgram(present_.id, shaders::kPresentVertex, shaders::kPresentFragment, "present",
                     error))
        return false;
    // A uniform the linker removed or does not know gives -1, and GL silently ignores values set
    // at -1. A misspelt name therefore shows up as a wrong picture, not as an error.
    presentFrame_ = gl::GetUniformLocation(present_.id, "uFrame");
    mesh_.viewProjection = gl::GetUniformLocation(mesh_.id, "uViewProjection");
    meshLightDirection_ = gl::GetUniformLocation(mesh_.id, "uLightDirection");
    meshLightColor_ = gl::GetUniformLocation(mesh_.id, "uLightColor");
    meshAmbient_ = gl::GetUniformLocation(mesh_.id, "uAmbient");
    meshEye_ = gl::GetUniformLocation(mesh_.id, "uEye");
    meshEyeForward_ = gl::GetUniformLocation(mesh_.id, "uEyeForward");
    meshFogColor_ = gl::GetUniformLocation(mesh_.id, "uFogColor");
    meshFog_ = gl::GetUniformLocation(mesh_.id, "uFog");
    skyInverse_ = gl::GetUniformLocation(sky_.id, "uInverseViewProjection");
    skyEye_ = gl::GetUniformLocation(sky_.id, "uEye");
    skyTop_ = gl::GetUniformLocation(sky_.id, "uTop");
    skyHorizon_ = gl::GetUniformLocation(sky_.id, "uHorizon");
    skyHasView_ = gl::GetUniformLocation(sky_.id, "uHasView");
    color_.viewProjection = gl::GetUniformLocation(color_.id, "uViewProjection");
    colorBlob_ = gl::GetUniformLocation(color_.id, "uBlob");
    uiScreen_ = gl::GetUniformLocation(ui_.id, "uScreen");
    uiTexture_ = gl::GetUniformLocation(ui_.id, "uTexture");
    uiPlainScreen_ = gl::GetUniformLocation(uiPlain_.id, "uScreen");
    uiCoverageScreen_ = gl::GetUniformLocation(uiCoverage_.id, "uScreen");
    uiCoverageTexture_ = gl::GetUniformLocation(uiCoverage_.id, "uTexture");
    meshTint_ = gl::GetUniformLocation(mesh_.id, "uTint");
    skyTint_ = gl::GetUniformLocation(sky_.id, "uTint");
    colorTint_ = gl::GetUniformLocation(color_.id, "uTint");

    // Has no attributes enabled. The sky and the final stretch draw three vertices with it, so
    // their vertex shaders get no vertex data from buffers.
    gl::GenVertexArrays(1, &emptyVao_);
    gl::GenBuffers(1, &instanceBuffer_);

    gl::GenVertexArrays(1, &colorVao_);
    gl::GenBuffers(1, &colorBuffer_);
    // The attribute pointers remember colorBuffer_, the buffer bound at this moment. Shadows,
    // trails and lines later refill that same buffer with BufferData, so the pointers stay valid
    // and one vertex array serves all three.
    gl::BindVertexArray(colorVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
    constexpr GLsizei kColorStride = sizeof(TrailVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kColorStride,
                            Offset(offsetof(TrailVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kColorStride,
                            Offset(offsetof(TrailVertex, color)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kColorStride,
                            Offset(offsetof(TrailVertex, uv)));

    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVertices_);
    gl::GenBuffers(1, &uiIndices_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // The index buffer binding is part of the vertex array's state, so it has to happen while
    // uiVao_ is bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    constexpr GLsizei kUiStride = sizeof(UiVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kUiStride,
                            Offset(offsetof(UiVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kUiStride, Offset(offsetof(UiVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kUiStride, Offset(offsetof(UiVertex, color)));
    gl::BindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. With a single level the texture would count
    // as incomplete and not sample as white.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Set last: Render, ReadPixels, SaveScreenshot and the destructor all use this flag to tell
    // whether the GL objects exist.
    ready_ = true;
    return true;
}

// Returns the cached buffers for a mesh, creating them on first use. Only the mesh's lifetime is
// checked, not its contents, so a mesh edited in place while alive keeps drawing its old data.
// Leaves no vertex array bound, so the caller must bind the returned one.
GlRenderer::GpuMesh& GlRenderer::Upload(const MeshHandle& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.source.expired()) return it->second;
    if (it != meshes_.end()) {
        // The address was reused by a new mesh: the old buffers are stale.
        gl::DeleteVertexArrays(1, &it->second.vao);
        gl::DeleteBuffers(1, &it->second.vertices);
        gl::DeleteBuffers(1, &it->second.indices);
        meshes_.erase(it);
    }
    GpuMesh g;
    // A weak reference: the cache does not keep the mesh alive, and its expiry is what tells this
    // method and PruneCaches that the buffers are stale.
    g.source = mesh;
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vertices);
    gl::GenBuffers(1, &g.indices);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vertices);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                   mesh->vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    // Four bytes per index, matching the GL_UNSIGNED_INT in the draw call.
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * 4),
                   mesh->indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei kStride = sizeof(MeshVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                            Offset(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                            Offset(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(MeshVertex, color)));
    // Divisor 1 moves these attributes on once per instance instead of once per vertex. Their
    // pointers are left for SetInstanceAttributes, because the offset differs from draw to draw.
    for (GLuint a = 3; a <= 7; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer binding cannot replace the one stored in this mesh's
    // vertex array.
    gl::BindVertexArray(0);
    // The reference stays valid while other meshes are added, as an unordered_map does not move
    // its elements. It ends when the entry is erased.
    return meshes_[mesh.get()] = g;
}

// Points attributes 3 to 7 of the bound vertex array at one batch's part of the instance buffer,
// so the mesh's array must be bound first. ES 3.0 draw calls have no first-instance argument,
// hence the moving offset. For a batch starting at byte 240 the attributes begin at 240, 256, 272,
// 288 and 304.
void GlRenderer::SetInstanceAttributes(size_t byteOffset) {
    constexpr GLsizei kStride = kInstanceFloats * sizeof(float);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint i = 0; i < 5; ++i)
        gl::VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kStride,
                                Offset(byteOffset + i * 4 * sizeof(float)));
}

// Keeps the target while the size stays the same and rebuilds it on a change. On false there is no
// target left and Render falls back to the window's own size. A rebuild leaves the default
// framebuffer bound, so the caller binds what it draws into afterwards.
bool GlRenderer::EnsureTarget(int width, int height) {
    if (target_.framebuffer && target_.width == width && target_.height == height) return true;
    DropTarget();
    gl::GenFramebuffers(1, &target_.framebuffer);
    gl::GenTextures(1, &target_.color);
    gl::GenRenderbuffers(1, &target_.depth);
    // A texture rather than a renderbuffer: a scaled blit is slow on software rasterisers,
    // while sampling it in one full-screen triangle is an ordinary (and cheap) pass.
    gl::BindTexture(GL_TEXTURE_2D, target_.color);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    // Linear filtering smooths the stretch to the window, and clamping keeps the opposite edge
    // from bleeding in at the borders.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.color, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                target_.depth);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::WarningOnce("render scale: no offscreen target; drawing at full resolution");
        DropTarget();
        return false;
    }
    // The size is recorded only for a complete target, since it is what the early return above
    // trusts.
    target_.width = width;
    target_.height = height;
    return true;
}

// Does nothing without a target, so it can be called at any time after Init. The reset to zeros
// makes the next EnsureTarget build a new one.
void GlRenderer::DropTarget() {
    if (!target_.framebuffer) return;
    gl::DeleteFramebuffers(1, &target_.framebuffer);
    gl::DeleteTextures(1, &target_.color);
    gl::DeleteRenderbuffers(1, &target_.depth);
    target_ = {};
}

// Frees the GL objects of meshes and textures whose owners have let go of them. Erasing ends
// references handed out by Upload, so it runs after a frame's drawing and not in the middle.
void GlRenderer::PruneCaches() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        gl::DeleteVertexArrays(1, &it->second.vao);
        gl::DeleteBuffers(1, &it->second.vertices);
        gl::DeleteBuffers(1, &it->second.indices);
        // erase returns the next entry, so the loop must not advance the iterator as well.
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        gl::DeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
}

namespace {
// One frame in flight: the CPU waits for the GPU to finish the frame before. Not in the page:
// WebGL refuses every client wait with a timeout (MAX_CLIENT_WAIT_TIMEOUT_WEBGL is 0, each call
// an error in the console) and the browser paces the page's frames itself.
#ifdef __EMSCRIPTEN__
constexpr bool kFenceEachFrame = false;
#else
constexpr bool kFenceEachFrame = true;
#endif
}  // namespace

// Returns at once when there is no fence, as in the first frame or where fences are turned off.
// The wait's result is ignored: after a second the frame goes ahead even if the GPU is still busy.
void GlRenderer::WaitForLastFrame() {
    if (!lastFrame_) return;
    constexpr GLuint64 kSecond = 1000000000ull;  // nanoseconds; a hung driver is not waited on
    // The flush bit sends the fence to the GPU if it is still queued. Without it the wait could be
    // for a command that was not yet submitted.
    gl::ClientWaitSync(lastFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    gl::DeleteSync(lastFrame_);
    lastFrame_ = nullptr;
}

// Draws one frame into the default framebuffer and leaves showing it to the caller. An empty size,
// as with a minimised window, returns without touching `stats` or the frame count.
void GlRenderer::Render(const RenderFrame& frame, RenderStats& stats) {
    if (!ready_ || frame.width <= 0 || frame.height <= 0) return;
    // frames_ is 1 on the second call. WarmUp renders two frames of its own into the same
    // framebuffer, which this frame then clears and draws over.
    if (frames_ == 1 && !warmedUp_) WarmUp(frame.width, frame.height);
    WaitForLastFrame();
    ++frames_;
    const int w = frame.width, h = frame.height;
    bool scaled = false;
    int sw = w, sh = h;
    // Scales this close to 1 go straight to the window and save the extra pass. The lower limit of
    // one pixel below keeps a tiny scale from asking for an empty target.
    if (frame.renderScale < 0.999f) {
        sw = std::max(1, static_cast<int>(std::lround(w * frame.renderScale)));
        sh = std::max(1, static_cast<int>(std::lround(h * frame.renderScale)));
        scaled = EnsureTarget(sw, sh);
    }
    // EnsureTarget may have failed, and the viewport and UI scale below must then use the window's
    // size.
    if (!scaled) sw = w, sh = h;
    gl::BindFramebuffer(GL_FRAMEBUFFER, scaled ? target_.framebuffer : 0);
    gl::Viewport(0, 0, sw, sh);
    DrawScene(frame, stats);
    // The UI is laid out in the window's pixels; drawn into the smaller target it shrinks with
    // the scene, so the stretch below brings both back together.
    const float kx = static_cast<float>(sw) / static_cast<float>(w);
    // Taken from the rounded sizes, not from renderScale: a width of 1281 at scale 0.5 becomes 641
    // pixels, so kx is 0.50039. Clip rectangles scaled this way match the viewport exactly.
    const float ky = static_cast<float>(sh) / static_cast<float>(h);
    if (frame.ui) DrawUi(*frame.ui, w, h, kx, ky, frame.uiTint.skippedIndices, stats);
    gl::Viewport(0, 0, w, h);
    // The passes before leave depth, blend, scissor and culling states behind, and some of them
    // could cut or blend this triangle. It has to replace every pixel of the window.
    if (scaled) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_SCISSOR_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::UseProgram(present_.id);
        gl::Uniform1i(presentFrame_, 0);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, target_.color);
        gl::BindVertexArray(emptyVao_);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        stats.triangles += 1;
    }
    // Drawn after the stretch, at scale 1 and with no indices skipped, so it stays sharp at low
    // render scales.
    if (frame.overlay) DrawUi(*frame.overlay, w, h, 1, 1, 0, stats);
    gl::BindVertexArray(0);
    if (frames_ % kPruneEveryFrames == 0) PruneCaches();
    // Placed after the frame's last command, so that it signals only when all of the frame is
    // done. The next Render waits on it.
    if (kFenceEachFrame) lastFrame_ = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Builds a small made-up frame and sends it through Render, so it takes the same paths and states
// as a real one. Its cube and textures die on return, and a later PruneCaches frees their GL
// copies.
void GlRenderer::WarmUp(int width, int height) {
    // Must come before the Render calls below: frames_ is still 1 at the first of them, and Render
    // would start WarmUp again without end.
    warmedUp_ = true;
    auto cube = std::make_shared<MeshData>(BuildPrimitive({PrimitiveKind::Box}));
    RenderFrame f;
    f.width = width;
    f.height = height;
    f.hasView = true;
    f.view.projection = Mat4::Perspective(60, static_cast<float>(width) / height, 0.3f, 200);
    // The same cube serves as static batch and as instanced batch, so both draws share a single
    // upload.
    f.staticBatch = cube;
    f.batches.push_back({cube, {{Mat4::Translate({0, 0, 4}), Color::white()}}});
    const Color trail{1, 1, 1, 0.5f};
    f.trails = {
        {{-1, 0, 3}, trail, {0, 0}}, {{1, 0, 3}, trail, {0, 1}}, {{0, 1, 3}, trail, {1, 0}}};
    f.shadows.push_back({{0, 0, 4}, 0.5f, 0.5f});
    f.debugLines.push_back({{-1, -1, 3}, {1, 1, 3}, Color::white()});
    auto texture = std::make_shared<TextureData>();
    texture->width = texture->height = 1;
    texture->rgba = {255, 255, 255, 128};
    auto mask = std::make_shared<TextureData>();
    mask->width = mask->height = 1;
    mask->alpha = {128};
    UiDrawList ui;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Adds four corners and two triangles as a command of its own. The second quad, for example,
    // has base 4 and firstIndex 6, and its indices are 4, 5, 6, 4, 6, 7.
    auto quad = [&ui](Rect r, Color c, TextureHandle t) {
        const uint32_t base = static_cast<uint32_t>(ui.vertices.size());
        UiDrawCommand cmd;
        cmd.texture = std::move(t);
        cmd.firstIndex = static_cast<uint32_t>(ui.indices.size());
        cmd.indexCount = 6;
        ui.vertices.push_back({{r.x, r.y}, {0, 1}, c});
        ui.vertices.push_back({{r.x + r.width, r.y}, {1, 1}, c});
        ui.vertices.push_back({{r.x + r.width, r.y + r.height}, {1, 0}, c});
        ui.vertices.push_back({{r.x, r.y + r.height}, {0, 0}, c});
        ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ui.commands.push_back(cmd);
    };
    quad({0, 0, w, h}, {0, 0, 0, 0.5f}, nullptr);  // a dim cover, folded into the scene
    quad({0, 0, 8, 8}, Color::white(), nullptr);   // opaque: masked and drawn unblended
    quad({8, 0, 8, 8}, {1, 1, 1, 0.5f}, nullptr);
    quad({16, 0, 8, 8}, Color::white(), texture);
    quad({24, 0, 8, 8}, Color::white(), mask);
    // Folded only once the list is complete. The overlay uses the same list but skips nothing, so
    // the cover also goes through the ordinary UI path there.
    f.uiTint = FoldScreenTint(ui, width, height);
    f.ui = &ui;
    f.overlay = &ui;
    RenderStats ignored;
    // The first pass draws straight to the window, the second adds the offscreen target and the
    // stretch.
    for (float scale : {1.0f, 0.5f}) {
        f.renderScale = scale;
        Render(f, ignored);
    }
    DropTarget();
    // Blocks until the GPU has done all of it, so the cost is paid here and not in the frame that
    // follows.
    gl::Finish();
}

// Clears the bound framebuffer and draws the scene in a fixed order: depth-writing passes first,
// then the sky, then the blended ones, which test against the finished depth.
void GlRenderer::DrawScene(const RenderFrame& frame, RenderStats& stats) {
    const RenderSettings& s = frame.settings;
    // Clear obeys the depth mask, and the sky and blended passes leave it off. Without this line
    // the old depth values would survive into the new frame.
    gl::DepthMask(GL_TRUE);
    // Colour too, though the sky covers every pixel: a full clear lets tiled rasterisers skip
    // loading the old frame.
    const ScreenTint& tint = frame.uiTint;
    const Color clear = tint.Apply(s.skyHorizon);
    gl::ClearColor(clear.r, clear.g, clear.b, 1);
    // Uniforms belong to the program in use, so each scene program has to be made current to get
    // the tint. It is set every frame, since otherwise the last cover would linger.
    for (auto [program, location] : {std::pair{mesh_.id, meshTint_}, std::pair{sky_.id, skyTint_},
                                     std::pair{color_.id, colorTint_}}) {
        gl::UseProgram(program);
        gl::Uniform4f(location, tint.add.r, tint.add.g, tint.add.b, tint.keep);
    }
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mat4 viewProjection = frame.view.projection * frame.view.view;
    // With no camera there is only a sky to show, and no depth or colour passes follow.
    if (!frame.hasView) {
        DrawSky(frame, viewProjection, stats);
        return;
    }
    // After the clear, which would wipe the mask, and before the meshes, which are meant to fail
    // against it.
    if (frame.ui) MaskOpaqueUi(frame, stats);
    // Opaque meshes first: the sky then shades only the pixels they left uncovered.
    DrawMeshes(frame, viewProjection, stats);
    DrawSky(frame, viewProjection, stats);
    // The three passes below rely on this program, matrix and vertex array staying bound, and each
    // sets only its own blob switch and states.
    gl::UseProgram(color_.id);
    gl::UniformMatrix4fv(color_.viewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
    gl::BindVertexArray(colorVao_);
    // DrawShadows appends without clearing, so leftovers from an earlier frame would be drawn as
    // shadows.
    colorScratch_.clear();
    DrawShadows(frame, stats);
    DrawTrails(frame, stats);
    DrawLines(frame, stats);
}

void GlRenderer::DrawSky(const RenderFrame& frame, const Mat4& viewProjection, RenderStats& stats) {
    gl::Enable(GL_DEPTH_TEST);
    // Less-or-equal, because the cleared depth is the far plane itself: a sky at exactly that
    // depth would fail a strict less.
    gl::DepthFunc(GL_LEQUAL);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    // The sky is only a background, so it leaves the depth values for the passes after it
    // untouched.
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(sky_.id);
    Mat4 inverse = viewProjection.inverse();
    gl::UniformMatrix4fv(skyInverse_, 1, GL_FALSE, &inverse.m[0][0]);
    Uniform3(skyEye_, frame.view.position);
    Uniform3(skyTop_, frame.settings.skyTop);
    Uniform3(skyHorizon_, frame.settings.skyHorizon);
    gl::Uniform1f(skyHasView_, frame.hasView ? 1.0f : 0.0f);
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    stats.triangles += 1;
}

// Packs the instances of all batches into one buffer, uploads it once, then draws each batch from
// its own byte offset. With batches of 3 and 2 instances, they start at bytes 0 and 240 and the
// static batch's single entry at 400.
void GlRenderer::DrawMeshes(const RenderFrame& frame, const Mat4& viewProjection,
                            RenderStats& stats) {
    instanceScratch_.clear();
    for (const MeshBatch& b : frame.batches)
        for (const MeshInstance& i : b.instances)
            AppendInstance(instanceScratch_, i.model, i.color);
    const size_t staticOffset = instanceScratch_.size() * sizeof(float);
    // The static batch goes through the same shader as the rest, so it needs an instance too:
    // identity and white, which place it as it was built.
    if (frame.staticBatch) AppendInstance(instanceScratch_, Mat4::Identity(), Color::white());
    if (instanceScratch_.empty()) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Handing over the full contents gives the buffer new storage, so the driver need not wait for
    // draws still reading the old data.
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(float)),
                   instanceScratch_.data(), GL_STREAM_DRAW);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);  // see mesh.h: outward faces read clockwise on screen
    gl::Disable(GL_BLEND);
    gl::UseProgram(mesh_.id);
    gl::UniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
    Uniform3(meshLightDirection_, frame.light.direction);
    Uniform3(meshLightColor_, frame.light.color);
    Uniform3(meshAmbient_, frame.settings.ambient);
    Uniform3(meshEye_, frame.view.position);
    // The view's +z axis in world space: the third row of the world-to-view matrix.
    const Mat4& v = frame.view.view;
    Uniform3(meshEyeForward_, Vec3{v.m[0][2], v.m[1][2], v.m[2][2]}.normalized());
    Uniform3(meshFogColor_, frame.settings.fogColor);
    // An end at or before the start is moved just past it: a start and end of 50 become 50 and
    // 50.01, so the fog range keeps some width. The third value switches the fog on or off.
    gl::Uniform3f(meshFog_, frame.settings.fogStart,
                  std::max(frame.settings.fogEnd, frame.settings.fogStart + 0.01f),
                  frame.settings.fog ? 1.0f : 0.0f);

    // The order counts: Upload may unbind the vertex array, and SetInstanceAttributes writes into
    // whichever one is bound.
    auto draw = [&](const MeshHandle& mesh, size_t offset, int count) {
        GpuMesh& g = Upload(mesh);
        gl::BindVertexArray(g.vao);
        SetInstanceAttributes(offset);
        gl::DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.instances += count;
        // A mesh of 36 indices drawn 10 times counts as 12 * 10 = 120 triangles.
        stats.triangles += static_cast<long long>(g.indexCount / 3) * count;
    };
    if (frame.staticBatch) draw(frame.staticBatch, staticOffset, 1);
    size_t offset = 0;
    for (const MeshBatch& b : frame.batches) {
        // An empty batch put nothing into the buffer, so skipping it keeps the offset in step.
        // This loop must visit the batches in the same order as the packing loop above.
        if (b.instances.empty()) continue;
        int count = static_cast<int>(b.instances.size());
        draw(b.mesh, offset, count);
        offset += static_cast<size_t>(count) * kInstanceFloats * sizeof(float);
    }
}

// Turns each shadow into a flat square of two triangles, six vertices in all, and draws them in
// one call. A radius of 0.5 around x 0, z 4 gives corners from -0.5 to 0.5 and from 3.5 to 4.5.
// The uv runs from 0 to 1 across the square for the shader's blob mode.
void GlRenderer::DrawShadows(const RenderFrame& frame, RenderStats& stats) {
    if (frame.shadows.empty()) return;
    for (const BlobShadow& s : frame.shadows) {
        float y = s.centre.y + kShadowLift;
        Color c{0, 0, 0, s.alpha};
        TrailVertex a{{s.centre.x - s.radius, y, s.centre.z - s.radius}, c, {0, 0}};
        TrailVertex b{{s.centre.x + s.radius, y, s.centre.z - s.radius}, c, {1, 0}};
        TrailVertex d{{s.centre.x + s.radius, y, s.centre.z + s.radius}, c, {1, 1}};
        TrailVertex e{{s.centre.x - s.radius, y, s.centre.z + s.radius}, c, {0, 1}};
        colorScratch_.insert(colorScratch_.end(), {a, b, d, a, d, e});
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(colorScratch_.size() * sizeof(TrailVertex)),
                   colorScratch_.data(), GL_STREAM_DRAW);
    gl::Enable(GL_DEPTH_TEST);
    // Tested against depth but not written, so overlapping shadows blend instead of hiding one
    // another.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that blending does not thin out an opaque target. Half alpha
    // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pulls the squares slightly towards the viewer in depth, on top of the lift, which matters
    // most at flat angles and long distances.
    gl::PolygonOffset(-1, -1);
    gl::Uniform1f(colorBlob_, 1);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(colorScratch_.size()));
    // Otherwise the offset would also apply to the filled triangles drawn after this pass.
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(colorScratch_.size() / 3);
    colorScratch_.clear();
}

// The frame's trail vertices already have the layout of colorVao_, so they are uploaded as they
// are. They are read as separate triangles, three vertices each.
void GlRenderer::DrawTrails(const RenderFrame& frame, RenderStats& stats) {
    if (frame.trails.empty()) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(frame.trails.size() * sizeof(TrailVertex)),
                   frame.trails.data(), GL_STREAM_DRAW);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The uniform keeps its value between draws, so the blob mode the shadows switched on has to
    // be switched off here.
    gl::Uniform1f(colorBlob_, 0);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.trails.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(frame.trails.size() / 3);
}

// Two vertices per line, with an empty uv as the blob mode is off. Lines add to the draw calls but
// not to the triangle count.
void GlRenderer::DrawLines(const RenderFrame& frame, RenderStats& stats) {
    if (frame.debugLines.empty()) return;
    colorScratch_.clear();
    for (const DebugLine& l : frame.debugLines) {
        colorScratch_.push_back({l.a, l.color, {}});
        colorScratch_.push_back({l.b, l.color, {}});
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(colorScratch_.size() * sizeof(TrailVertex)),
                   colorScratch_.data(), GL_STREAM_DRAW);
    gl::Disable(GL_DEPTH_TEST);  // debug shapes show through everything
    gl::Enable(GL_BLEND);
    gl::Uniform1f(colorBlob_, 0);
    gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(colorScratch_.size()));
    ++stats.drawCalls;
}

// Leaves `rgba` untouched when it fails. `width` and `height` should be those of the frame just
// drawn, and the call must come before the window's buffers are swapped, as their contents are not
// guaranteed after that.
bool GlRenderer::ReadPixels(int width, int height, std::vector<unsigned char>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    // Widened before multiplying, so that large sizes do not overflow an int.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> raw(row * static_cast<size_t>(height));
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows without padding, as the `row` stride used in the flip below expects.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (gl::GetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    // With a height of 3, output row 0 is copied from raw row 2 and output row 2 from raw row 0.
    for (int y = 0; y < height; ++y)  // GL's first row is the bottom one
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<size_t>(y) * row);
    // Every fourth byte is alpha. Forcing it to full keeps whatever blending left in the
    // framebuffer from making the image see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// Renders the frame anew and reads it back at once, before a swap can discard it. The extra frame
// counts in frames_ like any other, but its statistics are dropped. An empty size makes Render
// return silently and is then reported by the failing ReadPixels.
bool GlRenderer::SaveScreenshot(const RenderFrame& frame, const std::string& path,
                                std::string& error) {
    if (!ready_) return error = "the renderer is not initialised", false;
    RenderStats ignored;
    Render(frame, ignored);
    std::vector<unsigned char> rgba;
    if (!ReadPixels(frame.width, frame.height, rgba))
        return error = "cannot read the pixels", false;
    return WritePng(path, frame.width, frame.height, rgba, error);
}

}  // namespace rd
