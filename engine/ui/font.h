#pragma once
// A TrueType font baked once into a glyph atlas covering Basic Latin, Latin-1, Latin Extended-A
// (Turkish ğ Ğ ı İ ş Ş), Cyrillic and a few punctuation and currency signs. Glyphs are baked at
// `bakeSize` pixels and scaled to any font size when drawn. Sizes and widths are in the units the
// caller's font size is in (canvas units for Text).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/vec.h"
#include "engine/render/texture.h"

namespace rd {

struct Glyph {
    // Quad relative to the pen on the baseline, pixels at the bake size, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Rect uv;              // in the atlas, v = 0 at the top
    float advance = 0;    // pixels at the bake size
    bool inFont = false;  // the font has its own outline (not the missing-glyph box)
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the font and bakes its atlas; null with `error` naming `name` on failure.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> ttf, const std::string& name,
                                           std::string& error, float bakeSize = 48);
    static std::shared_ptr<Font> LoadFile(const std::string& path, std::string& error);

    // Where Default() reads from, relative to the working directory unless absolute. The game
    // sets it from its assets root before the first text is drawn.
    static inline std::string defaultPath = "assets/fonts/DejaVuSans.ttf";
    // The shared font of every Text without its own; loaded from defaultPath on first use. Null
    // (with one error in the log) when it cannot be read.
    static std::shared_ptr<Font> Default();
    static void SetDefault(std::shared_ptr<Font> font);
    // The bold display face of headings and buttons. Read from `boldPath`, or when that is empty
    // from "DejaVuSans-Bold.ttf" beside `defaultPath`; falls back to Default() (one error in the
    // log) when it cannot be read.
    static inline std::string boldPath;
    static std::shared_ptr<Font> Bold();
    static void SetBold(std::shared_ptr<Font> font);

    const std::string& name() const { return name_; }
    float bakeSize() const { return bakeSize_; }
    const TextureHandle& atlas() const { return atlas_; }

    // True when `cp` is in the atlas with its own outline.
    bool HasGlyph(char32_t cp) const;
    // The glyph drawn for `cp`: its own, else the replacement sign, else '?'.
    const Glyph& Get(char32_t cp) const;

    float Advance(char32_t cp, float size) const { return Get(cp).advance * size / bakeSize_; }
    float Ascent(float size) const { return ascent_ * size / bakeSize_; }
    // Negative: below the baseline.
    float Descent(float size) const { return descent_ * size / bakeSize_; }
    float LineHeight(float size) const { return lineHeight_ * size / bakeSize_; }

    struct Line {
        size_t begin = 0, end = 0;  // code point range [begin, end) of the decoded text
        float width = 0;
    };
    // Breaks `text` at '\n' and, when maxWidth > 0, between words (inside a word that alone is
    // wider than maxWidth). Always at least one line.
    std::vector<Line> BreakLines(std::u32string_view text, float size, float maxWidth) const;
    // Width of the widest line of a UTF-8 string without wrapping.
    float MeasureWidth(std::string_view utf8, float size) const;
    // Width and height a UTF-8 string needs, wrapped at maxWidth when it is > 0.
    Vec2 PreferredSize(std::string_view utf8, float size, float maxWidth = 0,
                       float lineSpacing = 1) const;
    // Height of `lineCount` lines: the glyph box of one line plus a line step for each further.
    float BlockHeight(int lineCount, float size, float lineSpacing = 1) const;

private:
    Font() = default;
    bool Bake(std::string& error);

    std::string name_;
    std::vector<uint8_t> ttf_;
    float bakeSize_ = 48;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::vector<Glyph> low_;                        // indexed by code point below kLowLimit
    std::vector<std::pair<char32_t, Glyph>> high_;  // sorted by code point
    Glyph fallback_;
    TextureHandle atlas_;
};

}  // namespace rd
