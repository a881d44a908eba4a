#pragma once
// A coloured rectangle, optionally showing a sprite, optionally only partly filled: the
// horizontal and vertical fills grow from the `fillOrigin` edge, the radial fill sweeps round the
// centre from the `fillOrigin` side, clockwise unless `fillClockwise` is false.
//
// Sliced (nine-slice) images keep the sprite's four borders at a fixed size and stretch only the
// middle, so one small rounded picture serves buttons and panels of any size. `sliceBorder` is
// in sprite pixels (left, bottom, right, top); `slicePixelsPerUnit` sprite pixels make one canvas
// unit. Borders that would overlap in a small rectangle shrink in proportion. A sliced image
// ignores the fill settings and `preserveAspect`.
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace rd {

enum class ImageType { Simple = 0, Sliced = 1 };
enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image final : public Graphic {
public:
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    // Shown part, 0..1 (clamped when drawn).
    float fillAmount = 1;
    bool fillClockwise = true;
    // Shrinks the drawn quad to the sprite's aspect ratio, centred in the rectangle.
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    Vec4 sliceBorder{};            // sprite pixels: left, bottom, right, top
    float slicePixelsPerUnit = 1;  // sprite pixels per canvas unit (> 0)

    template <class V>
    void fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("sprite", sprite);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("fillClockwise", fillClockwise);
        v("preserveAspect", preserveAspect);
        v("type", type);
        v("sliceBorder", sliceBorder);
        v("slicePixelsPerUnit", slicePixelsPerUnit);
    }

    void Populate(UiMesh& mesh, const Rect& rect, Color tint) override;
};

}  // namespace rd
