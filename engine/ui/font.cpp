/*
 * Turns a TrueType file into a one-channel glyph atlas with metrics, and measures and wraps text
 * by those metrics. File bytes pass a structural check before the rasteriser sees them; baking
 * then packs the outlines and fills the glyph lookup, and a font that fails on the way is not
 * handed out. Metrics stay at the bake size and are scaled linearly on each query. The default and
 * bold faces sit in shared slots filled on first use.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/ui/font_check.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace rd {

namespace {

// Splits the glyph lookup: code points below it index `low_` directly, the rest are searched in
// `high_`. Cyrillic ends at 0x4FF, so only punctuation, currency and the replacement sign need the
// search.
constexpr char32_t kLowLimit = 0x500;
// Larger files are no font the game ships (DejaVu Sans is 0.7 MB).
constexpr size_t kMaxFontBytes = 32u << 20;

struct Range {
    char32_t first;
    int count;
};
// Ranges must not overlap, or a glyph would be baked twice and `high_` could hold a code point
// twice. Their order is free, because `high_` is sorted after baking.
constexpr Range kRanges[] = {
    {0x20, 0x7F - 0x20},        // Basic Latin
    {0xA0, 0x100 - 0xA0},       // Latin-1 Supplement
    {0x100, 0x180 - 0x100},     // Latin Extended-A
    {0x400, 0x500 - 0x400},     // Cyrillic
    {0x2010, 0x2028 - 0x2010},  // dashes, quotes, bullet, ellipsis
    {0x20AC, 1},                // euro sign
    {0x20BA, 1},                // lira sign
    {0xFFFD, 1},                // replacement character
};

std::shared_ptr<Font>& DefaultSlot() {
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> ttf, const std::string& name,
                                      std::string& error, float bakeSize) {
    std::shared_ptr<Font> f(new Font());
    f->name_ = name;
    f->ttf_ = std::move(ttf);
    // `bakeSize_` divides every metric query, so the clamp also keeps it away from zero. A request
    // for 200 bakes at 128.
    f->bakeSize_ = std::clamp(bakeSize, 8.0f, 128.0f);
    if (!f->Bake(error)) return nullptr;
    // The atlas's pixels leave the CPU once uploaded; a later upload bakes them again.
    std::weak_ptr<const Font> weak = f;
    // The font owns the atlas and the atlas owns this callback, so capturing a shared pointer
    // would make a cycle that keeps both alive for good.
    f->atlas_->remake = [weak](TextureData& t) {
        std::shared_ptr<const Font> font = weak.lock();
        std::string ignored;
        // Bakes a second font from a copy of the kept bytes, just to take its pixels. If the font
        // is gone or the bake fails, `t` stays as it was.
        std::shared_ptr<Font> again =
            font ? FromBytes(font->ttf_, font->name_, ignored, font->bakeSize_) : nullptr;
        // The live glyphs' uv rectangles are fractions of the first atlas's size, so pixels of
        // another size would not match them.
        if (again && again->atlas_->width == t.width && again->atlas_->height == t.height)
            t.alpha = std::move(again->atlas_->alpha);
    };
    return f;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFileBytes(path, kMaxFontBytes, bytes, why)) {
        error = Str("font ", why);
        return nullptr;
    }
    return FromBytes(std::move(bytes), path, error);
}

std::shared_ptr<Font> Font::Default() {
    auto& slot = DefaultSlot();
    if (slot) return slot;
    static std::string failedPath;
    // Stops each later call from reading the file and logging again. Changing `defaultPath` allows
    // a new attempt, and SetDefault works regardless because the slot is tested first.
    if (!failedPath.empty() && failedPath == defaultPath) return nullptr;
    std::string error;
    slot = LoadFile(defaultPath, error);
    if (!slot) {
        failedPath = defaultPath;
        Log::Error(Str("no default font, texts stay empty: ", error));
    }
    return slot;
}

void Font::SetDefault(std::shared_ptr<Font> font) {
    DefaultSlot() = std::move(font);
}

namespace {
std::shared_ptr<Font>& BoldSlot() {
    static std::shared_ptr<Font> slot;
    return slot;
}
std::string BoldFilePath() {
    if (!Font::boldPath.empty()) return Font::boldPath;
    size_t slash = Font::defaultPath.rfind('/');
    // Keeps the slash: "assets/fonts/DejaVuSans.ttf" gives "assets/fonts/", and a bare file name
    // gives an empty directory.
    std::string dir = slash == std::string::npos ? "" : Font::defaultPath.substr(0, slash + 1);
    return dir + "DejaVuSans-Bold.ttf";
}
}  // namespace

std::shared_ptr<Font> Font::Bold() {
    auto& slot = BoldSlot();
    if (slot) return slot;
    static std::string failedPath;
    const std::string path = BoldFilePath();
    // The fallback is not stored in the bold slot, so headings follow a later SetDefault. The
    // result is null when the default font cannot be read either.
    if (!failedPath.empty() && failedPath == path) return Default();
    std::string error;
    slot = LoadFile(path, error);
    if (!slot) {
        failedPath = path;
        Log::Error(Str("no bold font, headings use the regular face: ", error));
        return Default();
    }
    return slot;
}

void Font::SetBold(std::shared_ptr<Font> font) {
    BoldSlot() = std::move(font);
}

bool Font::Bake(std::string& error) {
    stbtt_fontinfo info;
    FontFacts facts;
    // Has to come before the first stb_truetype call, since that library follows the file's
    // offsets without checking them against its size.
    const std::string damage = CheckFontFile(ttf_.data(), ttf_.size(), &facts);
    if (!damage.empty()) {
        error = Str("font '", name_, "': ", damage);
        return false;
    }
    if (stbtt_GetNumberOfFonts(ttf_.data()) < 1) {
        error = Str("font '", name_, "': not a TrueType font");
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf_.data(), offset)) {
        error = Str("font '", name_, "': cannot read the font tables");
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // Maps ascent minus descent to exactly the bake size. With asc 1900, desc -500, gap 100 and 48
    // px the scale is 0.02: ascent 38, descent -10, line height 50.
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize_);
    ascent_ = asc * scale;
    descent_ = desc * scale;
    lineHeight_ = (asc - desc + gap) * scale;

    // Only the code points the font has an outline for are baked; the others are drawn with the
    // fallback glyph. (The packer's stand-in for a missing glyph is not safe across ranges.)
    constexpr int kRangeCount = sizeof(kRanges) / sizeof(kRanges[0]);
    // The pack ranges hold raw pointers into these vectors, so both are sized up front and an
    // inner vector must not grow once its range is recorded.
    std::vector<std::vector<int>> present(kRangeCount);
    std::vector<std::vector<stbtt_packedchar>> packed(kRangeCount);
    std::vector<stbtt_pack_range> ranges;
    for (int i = 0; i < kRangeCount; ++i) {
        for (int k = 0; k < kRanges[i].count; ++k) {
            const int cp = static_cast<int>(kRanges[i].first) + k;
            const int glyph = stbtt_FindGlyphIndex(&info, cp);
            // Index 0 means the font has no glyph for the code point. The upper bound is needed
            // because the file check does not compare the character map's glyph numbers with the
            // glyph count.
            if (glyph > 0 && glyph < facts.numGlyphs) present[i].push_back(cp);
        }
        packed[i].resize(present[i].size());
        if (present[i].empty()) continue;
        stbtt_pack_range range{};
        range.font_size = bakeSize_;
        range.array_of_unicode_codepoints = present[i].data();
        range.num_chars = static_cast<int>(present[i].size());
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }
    if (ranges.empty()) {
        error = Str("font '", name_, "': has none of the characters the texts use");
        return false;
    }
    // Grow the atlas until every glyph fits.
    static const int kSizes[][2] = {{1024, 1024}, {2048, 1024}, {2048, 2048}, {4096, 4096}};
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    bool ok = false;
    for (const auto& s : kSizes) {
        w = s[0];
        h = s[1];
        alpha.assign(static_cast<size_t>(w) * h, 0);
        stbtt_pack_context ctx;
        // Stride 0 means tightly packed rows, and one pixel of padding keeps filtered sampling
        // from picking up a neighbouring glyph. Failure here is a failed allocation, which a
        // larger atlas would not cure, so the loop ends.
        if (!stbtt_PackBegin(&ctx, alpha.data(), w, h, 0, 1, nullptr)) break;
        ok = stbtt_PackFontRanges(&ctx, ttf_.data(), 0, ranges.data(),
                                  static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&ctx);
        if (ok) break;
    }
    if (!ok) {
        error = Str("font '", name_, "': the glyphs do not fit an atlas at ", bakeSize_, " px");
        return false;
    }

    // Sized to the full limit whatever the font holds, so HasGlyph and Get can index it unchecked;
    // entries left at their defaults have `inFont` false.
    low_.assign(kLowLimit, Glyph{});
    high_.clear();
    for (int r = 0; r < kRangeCount; ++r) {
        for (size_t i = 0; i < present[r].size(); ++i) {
            const stbtt_packedchar& pc = packed[r][i];
            const auto cp = static_cast<char32_t>(present[r][i]);
            Glyph g;
            g.x0 = pc.xoff;
            g.x1 = pc.xoff2;
            // The packer's y grows downward and Glyph's upward, so the values are negated and
            // swapped: yoff -36 and yoff2 2 become y1 = 36 and y0 = -2.
            g.y0 = -pc.yoff2;
            g.y1 = -pc.yoff;
            g.uv = {static_cast<float>(pc.x0) / w, static_cast<float>(pc.y0) / h,
                    static_cast<float>(pc.x1 - pc.x0) / w, static_cast<float>(pc.y1 - pc.y0) / h};
            g.advance = pc.xadvance;
            g.inFont = true;
            if (cp < kLowLimit)
                low_[cp] = g;
            else
                high_.push_back({cp, g});
        }
    }
    std::sort(high_.begin(), high_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Must follow the sort, because both calls search `high_` by bisection. If the font lacks '?'
    // too, the fallback is an empty glyph with zero advance.
    fallback_ = HasGlyph(0xFFFD) ? Get(0xFFFD) : low_['?'];

    auto tex = std::make_shared<TextureData>();
    tex->width = w;
    tex->height = h;
    tex->name = "font atlas " + name_;
    tex->alpha = std::move(alpha);  // white glyphs: one coverage byte per pixel
    atlas_ = std::move(tex);
    return true;
}

bool Font::HasGlyph(char32_t cp) const {
    if (cp < kLowLimit) return low_[cp].inFont;
    auto it = std::lower_bound(high_.begin(), high_.end(), cp,
                               [](const auto& e, char32_t c) { return e.first < c; });
    return it != high_.end() && it->first == cp && it->second.inFont;
}

// The reference points into this font, so it must not outlive it.
const Glyph& Font::Get(char32_t cp) const {
    if (cp < kLowLimit) return low_[cp].inFont ? low_[cp] : fallback_;
    auto it = std::lower_bound(high_.begin(), high_.end(), cp,
                               [](const auto& e, char32_t c) { return e.first < c; });
    if (it != high_.end() && it->first == cp && it->second.inFont) return it->second;
    return fallback_;
}

// Fills lines greedily in one pass, remembering the last space as the place to break. With
// advances of 10 and maxWidth 45, "ab cde" overflows at 'd' (40 + 10), giving "ab" of width 20 and
// then "cde" of width 30.
std::vector<Font::Line> Font::BreakLines(std::u32string_view text, float size,
                                         float maxWidth) const {
    std::vector<Line> lines;
    const bool wrap = maxWidth > 0;
    size_t start = 0;
    float width = 0;
    size_t space = std::u32string_view::npos;  // last space of the current line
    float widthBeforeSpace = 0;
    auto widthOf = [&](size_t b, size_t e) {
        float sum = 0;
        for (size_t k = b; k < e; ++k) sum += Advance(text[k], size);
        return sum;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            space = std::u32string_view::npos;
            continue;
        }
        float adv = Advance(c, size);
        // A space never causes a break, so spaces may hang past the limit. `i > start` leaves at
        // least one character on a line, so a glyph wider than maxWidth still gets placed.
        if (wrap && c != U' ' && i > start && width + adv > maxWidth) {
            if (space != std::u32string_view::npos) {
                lines.push_back({start, space, widthBeforeSpace});
                // The space broken at belongs to neither line; the part of the word already passed
                // is measured again as the start of the new one.
                start = space + 1;
                width = widthOf(start, i);
                space = std::u32string_view::npos;
            }
            if (i > start && width + adv > maxWidth) {  // one word wider than the line
                lines.push_back({start, i, width});
                start = i;
                width = 0;
            }
        }
        if (c == U' ') {
            space = i;
            widthBeforeSpace = width;
        }
        width += adv;
    }
    // Runs even for empty text, which yields one empty line, and after a final '\n', which adds
    // one.
    lines.push_back({start, text.size(), width});
    return lines;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
    std::u32string text = DecodeUtf8(utf8);
    float widest = 0;
    for (const Line& l : BreakLines(text, size, 0)) widest = std::max(widest, l.width);
    return widest;
}

Vec2 Font::PreferredSize(std::string_view utf8, float size, float maxWidth,
                         float lineSpacing) const {
    // The decoded text may be a temporary, since the lines hold indexes and no pointers into it.
    auto lines = BreakLines(DecodeUtf8(utf8), size, maxWidth);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return {widest, BlockHeight(static_cast<int>(lines.size()), size, lineSpacing)};
}

float Font::BlockHeight(int lineCount, float size, float lineSpacing) const {
    if (lineCount <= 0) return 0;
    // Spacing stretches only the steps between lines. Ascent 38, descent -10 and line height 50
    // give three lines at spacing 1 a height of 48 + 2 * 50 = 148.
    return Ascent(size) - Descent(size) + (lineCount - 1) * LineHeight(size) * lineSpacing;
}

}  // namespace rd
