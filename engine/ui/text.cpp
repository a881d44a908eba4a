/*
 * Turns a string into textured glyph quads inside a rectangle. Populate runs the whole path: it
 * resolves the face, refreshes the decoded text, settles the size, breaks and trims the lines,
 * then emits quads for the shadow and the text. The decoded text, lines and size stay in members,
 * so lastLines describes the last Populate rather than later edits to the fields. The preferred
 * sizes are measured from the current string without touching that state.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/utf8.h"
#include "engine/ui/ui_rect.h"

namespace rd {

namespace {
float MaxWidth(const std::vector<Font::Line>& lines) {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}
}  // namespace

const Font* Text::ResolveFont() const {
    if (font) return font.get();
    if (!resolved_) resolved_ = fontStyle == FontStyle::Bold ? Font::Bold() : Font::Default();
    return resolved_.get();
}

// A width of 0 means no wrapping to BreakLines, so a wrapped rectangle of zero or negative width
// is raised to 0.001 to keep wrapping on.
float Text::WrapWidth(const Rect& rect) const {
    return horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(rect.width, 1e-3f) : 0;
}

float Text::preferredWidth() const {
    const Font* f = ResolveFont();
    return f ? f->MeasureWidth(text, static_cast<float>(fontSize)) : 0;
}

float Text::preferredHeight() const {
    const Font* f = ResolveFont();
    if (!f) return 0;
    const UiRect* rt = GetComponent<UiRect>();
    float wrap = rt ? WrapWidth(rt->rect()) : 0;
    // Decodes afresh because decoded_ may still hold the text of the last Populate.
    auto lines = f->BreakLines(DecodeUtf8(text), static_cast<float>(fontSize), wrap);
    return f->BlockHeight(static_cast<int>(lines.size()), static_cast<float>(fontSize),
                          lineSpacing);
}

// Binary search over whole sizes, which relies on every size below a fitting one fitting too. It
// reads decoded_, so Populate must refresh that first.
int Text::FitSize(const Font& f, const Rect& rect) const {
    // Forces 1 <= lo <= hi even when the configured limits are zero, negative or swapped.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    auto fits = [&](int size) {
        auto lines = f.BreakLines(decoded_, static_cast<float>(size), WrapWidth(rect));
        return MaxWidth(lines) <= rect.width + 1e-3f &&
               f.BlockHeight(static_cast<int>(lines.size()), static_cast<float>(size),
                             lineSpacing) <= rect.height + 1e-3f;
    };
    // From here on lo is known to fit; when even the minimum does not, it is used anyway.
    if (!fits(lo)) return lo;
    while (lo < hi) {  // largest size that fits
        // Rounds up so the loop ends: with lo = 10 and hi = 11, mid is 11, while rounding down
        // would give 10 and leave lo unchanged forever.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::vector<std::string> Text::lastLines() const {
    std::vector<std::string> out;
    // begin and end count code points in decoded_, not bytes of the UTF-8 text.
    for (const auto& l : lines_)
        out.push_back(EncodeUtf8(std::u32string_view(decoded_).substr(l.begin, l.end - l.begin)));
    return out;
}

void Text::Populate(UiMesh& mesh, const Rect& rect, Color tint) {
    const Font* f = ResolveFont();
    if (!f) return;
    if (decodedFrom_ != text) {
        decoded_ = DecodeUtf8(text);
        decodedFrom_ = text;
    }
    int size = resizeTextForBestFit ? FitSize(*f, rect) : std::max(1, fontSize);
    sizeUsed_ = size;
    const float fs = static_cast<float>(size);
    lines_ = f->BreakLines(decoded_, fs, WrapWidth(rect));
    const float step = f->LineHeight(fs) * lineSpacing;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        size_t fit = 1;
        while (fit < lines_.size() &&
               f->BlockHeight(static_cast<int>(fit + 1), fs, lineSpacing) <= rect.height + 1e-3f)
            ++fit;
        // The min keeps resize from adding a line when there are none.
        lines_.resize(std::min(lines_.size(), fit));
    }

    const int a = static_cast<int>(alignment);
    // The enum order encodes a 3 by 3 grid: MiddleRight is 5, giving col 2 and row 1.
    const int col = a % 3, row = a / 3;
    const float block = f->BlockHeight(static_cast<int>(lines_.size()), fs, lineSpacing);
    // y points up, so this is the block's upper edge: for a rectangle at y 0, 100 high, and a
    // block of 40, the rows give 100, 70 and 40.
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + block) * 0.5f
                                 : rect.y + block;
    const float k = fs / f->bakeSize();
    const TextureHandle& atlas = f->atlas();
    auto emit = [&](Vec2 offset, Color c) {
        for (size_t li = 0; li < lines_.size(); ++li) {
            const Font::Line& line = lines_[li];
            // col takes none, half or all of the spare width: a 120 wide line in a 200 wide
            // rectangle starts at 0, 40 or 80.
            float x =
                rect.x + offset.x + (rect.width - line.width) * 0.5f * static_cast<float>(col);
            const float baseline = top + offset.y - f->Ascent(fs) - static_cast<float>(li) * step;
            for (size_t i = line.begin; i < line.end; ++i) {
                const Glyph& g = f->Get(decoded_[i]);
                // Spaces and glyphs without width add no quad but still advance x below.
                if (g.x1 > g.x0 && decoded_[i] != U' ') {
                    const Vec2 pos[4] = {{x + g.x0 * k, baseline + g.y0 * k},
                                         {x + g.x0 * k, baseline + g.y1 * k},
                                         {x + g.x1 * k, baseline + g.y1 * k},
                                         {x + g.x1 * k, baseline + g.y0 * k}};
                    const Rect& u = g.uv;
                    // v grows downwards in the atlas while y grows upwards, so the bottom corners
                    // take u.y + u.height.
                    const Vec2 uv[4] = {{u.x, u.y + u.height},
                                        {u.x, u.y},
                                        {u.x + u.width, u.y},
                                        {u.x + u.width, u.y + u.height}};
                    mesh.Quad(pos, uv, c, atlas);
                }
                x += g.advance * k;
            }
        }
    };
    // Just the tint's alpha reaches the shadow, so it fades with the text but keeps its own
    // colour.
    if (shadowColor.a > 0) emit(shadowOffset, Multiply(shadowColor, {1, 1, 1, tint.a}));
    emit({0, 0}, Multiply(color, tint));
}

}  // namespace rd
