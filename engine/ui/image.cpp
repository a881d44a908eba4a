#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/scalar.h"

namespace rd {

namespace {

// Maps a point of `rect` to the sprite's uv (v grows downwards in the texture).
struct UvMap {
    Rect rect;
    Rect uv;
    Vec2 operator()(Vec2 p) const {
        float s = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
        float t = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
        return {uv.x + s * uv.width, uv.y + (1 - t) * uv.height};
    }
};

void AddRect(UiMesh& mesh, const Rect& r, const UvMap& map, Color c, const TextureHandle& tex) {
    if (r.width <= 0 || r.height <= 0) return;
    const Vec2 pos[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const Vec2 uv[4] = {map(pos[0]), map(pos[1]), map(pos[2]), map(pos[3])};
    mesh.Quad(pos, uv, c, tex);
}

Rect AspectFit(const Rect& r, float aspect) {
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// The point where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the
// square [-1, 1]²; the sweep runs in this square and is stretched onto the rectangle, so the
// covered share of any rectangle equals the fill amount.
Vec2 SquareEdgePoint(float degrees) {
    float rad = degrees * kDegToRad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

void AddRadial(UiMesh& mesh, const Rect& r, int origin, bool clockwise, float amount,
               const UvMap& map, Color color, const TextureHandle& tex) {
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    static const float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float sign = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;

    // Sweep offsets (degrees from the start, in sweep direction) of the fan's rim points: both
    // ends plus every corner in between, so the fan follows the rectangle exactly.
    std::vector<float> offsets{0, sweep};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float off = WrapAngle360(sign * (corner - start));
        if (off > 0 && off < sweep) offsets.push_back(off);
    }
    std::sort(offsets.begin(), offsets.end());

    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const Vec2 centre{r.x + hw, r.y + hh};
    mesh.Use(tex);
    uint32_t c = mesh.Vertex(centre, map(centre), color);
    uint32_t prev = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        Vec2 q = SquareEdgePoint(start + sign * offsets[i]);
        Vec2 p{centre.x + q.x * hw, centre.y + q.y * hh};
        uint32_t idx = mesh.Vertex(p, map(p), color);
        if (i > 0) clockwise ? mesh.Triangle(c, idx, prev) : mesh.Triangle(c, prev, idx);
        prev = idx;
    }
}

// Nine quads: the corners keep their size, the edges stretch along one axis, the middle along
// both. Border sizes arrive in canvas units and are scaled down together when they do not fit.
void AddSliced(UiMesh& mesh, const Rect& r, const Sprite& sprite, Vec4 border, float ppu, Color c) {
    if (r.width <= 0 || r.height <= 0) return;
    const float pw = sprite.pixelWidth(), ph = sprite.pixelHeight();
    if (pw <= 0 || ph <= 0) {
        AddRect(mesh, r, UvMap{r, sprite.uv}, c, sprite.texture);
        return;
    }
    const float unit = ppu > 0 && std::isfinite(ppu) ? 1.0f / ppu : 1.0f;
    float l = std::max(border.x, 0.0f) * unit, b = std::max(border.y, 0.0f) * unit;
    float rt = std::max(border.z, 0.0f) * unit, t = std::max(border.w, 0.0f) * unit;
    if (l + rt > r.width && l + rt > 0) {
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    // Positions and uvs of the four column and row lines (uv v grows downwards).
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const Rect& uv = sprite.uv;
    const float us[4] = {uv.x, uv.x + uv.width * std::max(border.x, 0.0f) / pw,
                         uv.x + uv.width * (1 - std::max(border.z, 0.0f) / pw), uv.x + uv.width};
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height * (1 - std::max(border.y, 0.0f) / ph),
                         uv.y + uv.height * std::max(border.w, 0.0f) / ph, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            const Vec2 pos[4] = {{xs[col], ys[row]},
                                 {xs[col], ys[row + 1]},
                                 {xs[col + 1], ys[row + 1]},
                                 {xs[col + 1], ys[row]}};
            const Vec2 uvs[4] = {{us[col], vs[row]},
                                 {us[col], vs[row + 1]},
                                 {us[col + 1], vs[row + 1]},
                                 {us[col + 1], vs[row]}};
            mesh.Quad(pos, uvs, c, sprite.texture);
        }
    }
}

}  // namespace

void Image::Populate(UiMesh& mesh, const Rect& rectIn, Color tint) {
    if (type == ImageType::Sliced && sprite) {
        AddSliced(mesh, rectIn, sprite, sliceBorder, slicePixelsPerUnit, Multiply(color, tint));
        return;
    }
    Rect rect = rectIn;
    if (preserveAspect && sprite && sprite.pixelHeight() > 0)
        rect = AspectFit(rect, sprite.pixelWidth() / sprite.pixelHeight());
    const Color c = Multiply(color, tint);
    const UvMap map{rect, sprite.uv};
    const float f = std::isfinite(fillAmount) ? Clamp01(fillAmount) : 0;
    Rect part = rect;
    switch (fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            part.width = rect.width * f;
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right))
                part.x = rect.x + rect.width - part.width;
            break;
        case FillMethod::Vertical:
            part.height = rect.height * f;
            if (fillOrigin == static_cast<int>(OriginVertical::Top))
                part.y = rect.y + rect.height - part.height;
            break;
        case FillMethod::Radial360:
            AddRadial(mesh, rect, fillOrigin, fillClockwise, f, map, c, sprite.texture);
            return;
    }
    AddRect(mesh, part, map, c, sprite.texture);
}

}  // namespace rd
