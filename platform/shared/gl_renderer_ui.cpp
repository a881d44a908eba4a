// The UI pass of the GL renderer: the toolkit's draw list (and the debug overlay) in pixels,
// textures uploaded on first use and again when their version changes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "platform/shared/gl_renderer.h"

namespace rd {
namespace {

// With an element buffer bound, glDrawElements takes a byte offset into it dressed as a pointer.
// Starting at index 6 with 4-byte indices means passing 24.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// Gives the GL texture for a handle, uploading its pixels when the cached copy is absent or stale,
// and reports how it may be drawn. `opaque` says that all alpha is 255, `coverage` that it holds a
// single channel. Every way out that returns white_ leaves them at true and false, and does not
// bind anything, so DrawUi binds the result itself.
GLuint GlRenderer::Texture(const TextureHandle& texture, bool& opaque, bool& coverage) {
    opaque = true;
    coverage = false;
    if (!texture) return white_;
    TextureData& t = *texture;
    auto found = textures_.find(texture.get());
    // The map is keyed by address, and a new texture can be allocated where a dead one stood.
    // Comparing the weak `source` with the handle tells the two apart, which a matching version
    // number alone could not.
    const bool current = found != textures_.end() && found->second.id &&
                         found->second.source.lock() == texture &&
                         found->second.version == t.version;
    if (current) {
        gl::BindTexture(GL_TEXTURE_2D, found->second.id);
        opaque = found->second.opaque;
        coverage = found->second.coverage;
        return found->second.id;
    }
    // The pixels may have been dropped after an earlier upload (see the end of this method), so a
    // new version or a lost entry needs them made again first.
    if (t.rgba.empty() && t.alpha.empty() && t.remake) t.remake(t);
    const size_t pixels = t.width > 0 && t.height > 0
                              ? static_cast<size_t>(t.width) * static_cast<size_t>(t.height)
                              : 0;
    const bool mask = t.rgba.empty() && !t.alpha.empty();
    // glTexImage2D reads as many bytes as the size implies, so a short vector would be read past
    // its end. A 4x4 texture needs 16 bytes as a mask and 64 as RGBA.
    if (pixels == 0 || (mask ? t.alpha.size() != pixels : t.rgba.size() != pixels * 4)) {
        Log::WarningOnce(Str("texture '", t.name, "' has ", mask ? t.alpha.size() : t.rgba.size(),
                             " bytes for ", t.width, "x", t.height, " pixels: drawn plain"));
        return white_;
    }
    GpuTexture& g = textures_[texture.get()];
    // Only an entry that is new or belonged to another texture gets a new GL name. A version
    // change of the same texture keeps its id and replaces the contents below.
    if (g.source.expired() || g.source.lock() != texture) {
        if (g.id) gl::DeleteTextures(1, &g.id);
        g = {};
        g.source = texture;
        gl::GenTextures(1, &g.id);
    }
    gl::BindTexture(GL_TEXTURE_2D, g.id);
    // GL assumes rows padded to 4 bytes by default. A mask 5 pixels wide has 5-byte rows, which
    // would be read as 8 and come out sheared.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mask)
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                       t.alpha.data());
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       t.rgba.data());
    GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = t.version;
    g.coverage = mask;
    g.opaque = true;
    if (mask)
        for (size_t i = 0; i < t.alpha.size() && g.opaque; ++i) g.opaque = t.alpha[i] == 255;
    else
        for (size_t i = 3; i < t.rgba.size() && g.opaque; i += 4) g.opaque = t.rgba[i] == 255;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // It must follow both the upload and the alpha scan, and is done only when `remake` can bring
    // the pixels back.
    if (t.remake) {
        std::vector<uint8_t>().swap(t.rgba);
        std::vector<uint8_t>().swap(t.alpha);
    }
    opaque = g.opaque;
    coverage = g.coverage;
    return g.id;
}

// Writes only depth, at the near plane, under the solid parts of the UI, so that scene pixels
// drawn afterwards with the depth test fail there and need no shading.
void GlRenderer::MaskOpaqueUi(const RenderFrame& frame, RenderStats& stats) {
    const UiDrawList& list = *frame.ui;
    const size_t indexTotal = list.indices.size();
    // Index ranges of plain, unclipped commands whose every vertex is opaque; the later UI pass
    // draws them again, in order, so what ends on those pixels is unchanged.
    std::vector<std::pair<uint32_t, uint32_t>> opaque;
    // Counts indices to leave out from the front of the list, across commands, just as DrawUi
    // does. With 9 to skip and two commands of 6, the first vanishes and the second keeps its last
    // 3.
    uint32_t skip = frame.uiTint.skippedIndices;
    for (UiDrawCommand cmd : list.commands) {
        if (cmd.indexCount == 0 || cmd.firstIndex >= indexTotal ||
            cmd.indexCount > indexTotal - cmd.firstIndex)
            continue;
        const uint32_t folded = std::min(skip, cmd.indexCount);
        skip -= folded;
        cmd.firstIndex += folded;
        cmd.indexCount -= folded;
        // A texture may have see-through pixels and a clipped command covers less than its
        // triangles, so neither may hide the scene.
        if (cmd.indexCount == 0 || cmd.texture || cmd.clip) continue;
        bool solid = true;
        // An index past the vertex list also makes the command not solid, which keeps it out of
        // the draw below.
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount && solid; ++i)
            solid = list.indices[i] < list.vertices.size() &&
                    list.vertices[list.indices[i]].color.a >= 1.0f;
        if (solid) opaque.push_back({cmd.firstIndex, cmd.indexCount});
    }
    if (opaque.empty()) return;
    gl::UseProgram(uiPlain_.id);
    gl::Uniform2f(uiPlainScreen_, static_cast<float>(frame.width),
                  static_cast<float>(frame.height));
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexTotal * 4),
                   list.indices.data(), GL_STREAM_DRAW);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_SCISSOR_TEST);
    // GL writes depth only while the depth test is enabled, so it is switched on and GL_ALWAYS
    // lets every fragment pass.
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_ALWAYS);
    gl::DepthMask(GL_TRUE);
    gl::DepthRangef(0, 0);  // the near plane: nothing of the scene passes in front of it
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (auto [first, count] : opaque) {
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                         Offset(first * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    // Without these resets later draws would write no colour and land on the near plane. The depth
    // test and depth writes stay on.
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthRangef(0, 1);
    gl::DepthFunc(GL_LEQUAL);
}

// Draws the commands in list order, so later ones blend over earlier ones. `width` and `height`
// are the space of the vertices, while the scales apply only to clip rectangles.
void GlRenderer::DrawUi(const UiDrawList& list, int width, int height, float scaleX, float scaleY,
                        uint32_t skip, RenderStats& stats) {
    if (list.commands.empty() || list.vertices.empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own source factor so the target's coverage adds up properly: 0.5 drawn over 1
    // stays 1, where GL_SRC_ALPHA would leave 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so each of the three is bound once to receive its screen size
    // before the loop switches between them.
    gl::UseProgram(uiPlain_.id);
    gl::Uniform2f(uiPlainScreen_, static_cast<float>(width), static_cast<float>(height));
    gl::UseProgram(ui_.id);
    gl::Uniform2f(uiScreen_, static_cast<float>(width), static_cast<float>(height));
    gl::Uniform1i(uiTexture_, 0);
    gl::UseProgram(uiCoverage_.id);
    gl::Uniform2f(uiCoverageScreen_, static_cast<float>(width), static_cast<float>(height));
    gl::Uniform1i(uiCoverageTexture_, 0);
    gl::UseProgram(ui_.id);
    // `current` and `blendOff` mirror the GL state to save needless switches, so they must start
    // out matching the program and blending set above.
    GLuint current = ui_.id;
    bool blendOff = false;
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4),
                   list.indices.data(), GL_STREAM_DRAW);
    const size_t indexTotal = list.indices.size();
    for (UiDrawCommand cmd : list.commands) {
        // Written as a subtraction because firstIndex + indexCount could wrap around in 32 bits
        // and pass the test.
        if (cmd.indexCount == 0 || cmd.firstIndex >= indexTotal ||
            cmd.indexCount > indexTotal - cmd.firstIndex) {
            if (cmd.indexCount != 0)
                Log::WarningOnce("UI draw command outside its index list: skipped");
            continue;
        }
        const uint32_t folded = std::min(skip, cmd.indexCount);
        skip -= folded;
        cmd.firstIndex += folded;
        cmd.indexCount -= folded;
        if (cmd.indexCount == 0) continue;
        if (cmd.clip) {
            // Nothing would show, and glScissor rejects a negative size, which would leave the
            // previous command's box in force.
            if (cmd.clipRect.width <= 0 || cmd.clipRect.height <= 0) continue;
            gl::Enable(GL_SCISSOR_TEST);
            // The scissor box takes whole framebuffer pixels. At scale 0.5, an x of 5 and a width
            // of 3 become 2.5 and 1.5, passed as 2 and 2.
            gl::Scissor(static_cast<GLint>(std::floor(cmd.clipRect.x * scaleX)),
                        static_cast<GLint>(std::floor(cmd.clipRect.y * scaleY)),
                        static_cast<GLsizei>(std::ceil(cmd.clipRect.width * scaleX)),
                        static_cast<GLsizei>(std::ceil(cmd.clipRect.height * scaleY)));
        } else {
            gl::Disable(GL_SCISSOR_TEST);
        }
        bool indicesValid = true;
        bool translucent = false;
        // One pass does two jobs: it keeps the GPU from fetching vertices outside the buffer and
        // finds out whether any vertex is see-through.
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            uint32_t v = list.indices[i];
            if (v >= list.vertices.size()) {
                indicesValid = false;
                break;
            }
            translucent = translucent || list.vertices[v].color.a < 1.0f;
        }
        if (!indicesValid) {
            Log::WarningOnce("UI draw command names a vertex past the end of its list: skipped");
            continue;
        }
        bool opaque = false, coverage = false;
        GLuint texture = Texture(cmd.texture, opaque, coverage);
        // Texture alpha is multiplied by vertex alpha, so blending may be left out only when both
        // are full.
        opaque = opaque && !translucent;
        GLuint program = texture == white_ ? uiPlain_.id : coverage ? uiCoverage_.id : ui_.id;
        if (program != current) gl::UseProgram(current = program);
        gl::BindTexture(GL_TEXTURE_2D, texture);
        // Blending costs a read of every covered pixel: skip it where nothing shows through.
        if (opaque != blendOff) {
            blendOff = opaque;
            blendOff ? gl::Disable(GL_BLEND) : gl::Enable(GL_BLEND);
        }
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                         Offset(cmd.firstIndex * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += cmd.indexCount / 3;
    }
    gl::Disable(GL_SCISSOR_TEST);
}

}  // namespace rd
