#pragma once
// A string drawn in the object's rectangle: UTF-8, broken at '\n' and (with Wrap) between words
// to fit the width, placed by one of nine alignments. Sizes are canvas units.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace rd {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Which shared face a Text without its own `font` uses.
enum class FontStyle { Normal = 0, Bold = 1 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Truncate drops the lines that do not fit the height (the first line always shows).
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Picks the largest size in [min, max] at which the whole text fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    // Drawn first, offset by `shadowOffset` canvas units (y up); alpha 0 draws no shadow.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, -3};
    // Null: Font::Default(), or Font::Bold() for FontStyle::Bold.
    std::shared_ptr<Font> font;

    template <class V>
    void fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("lineSpacing", lineSpacing);
        v("horizontalOverflow", horizontalOverflow);
        v("verticalOverflow", verticalOverflow);
        v("resizeTextForBestFit", resizeTextForBestFit);
        v("resizeTextMinSize", resizeTextMinSize);
        v("resizeTextMaxSize", resizeTextMaxSize);
        v("fontStyle", fontStyle);
        v("shadowColor", shadowColor);
        v("shadowOffset", shadowOffset);
    }

    // Width of the widest line without wrapping, canvas units.
    float preferredWidth() const;
    // Height of the text wrapped to the current rectangle's width, canvas units.
    float preferredHeight() const;
    // The size the last draw used (differs from fontSize with best fit).
    int fontSizeUsed() const { return sizeUsed_; }
    // The lines of the last draw, as UTF-8.
    std::vector<std::string> lastLines() const;

    void Populate(UiMesh& mesh, const Rect& rect, Color tint) override;

private:
    const Font* ResolveFont() const;
    float WrapWidth(const Rect& rect) const;
    int FitSize(const Font& f, const Rect& rect) const;

    mutable std::shared_ptr<Font> resolved_;
    std::u32string decoded_;
    std::string decodedFrom_;
    std::vector<Font::Line> lines_;
    int sizeUsed_ = 0;
};

}  // namespace rd
