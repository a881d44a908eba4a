// Text: glyph coverage of the atlas, metrics, wrapping, alignment, best fit, bad UTF-8.
#include "engine/core/file_read.h"
#include "engine/core/utf8.h"
#include "test_ui_fixture.h"

namespace rd::test {
namespace {

// Checks text from the font file up to the drawn glyphs. A Font is built from bytes or a file, and
// damaged input must give null plus an error naming the file; the metrics tests ask a good one for
// widths and line breaks. The TextBox tests put a Text on a canvas and call Ink, which builds the
// draw list and has to run before the lines or the font size used are read. The last tests cover
// the conversion between UTF-8 bytes and code points.
TEST(FontAtlas, HoldsTurkishCyrillicAndLatinGlyphs) {
    auto font = TestFont();
    ASSERT_TRUE(font);
    for (char32_t cp : std::u32string(U"AzÄäßéñğĞıİşŞçÇöÖüÜЖжЯяЁёЩщ€…")) {
        SCOPED_TRACE(EncodeUtf8(std::u32string(1, cp)));
        EXPECT_TRUE(font->HasGlyph(cp));
        EXPECT_GT(font->Advance(cp, 20), 0);
    }
    EXPECT_FALSE(font->HasGlyph(U'中')) << "outside the baked ranges";
    EXPECT_GT(font->Get(U'中').advance, 0) << "drawn as the replacement sign";
    ASSERT_TRUE(font->atlas());
    // A coverage mask, one byte a pixel; the renderer frees it after upload and has it remade
    // for a later upload (another GL context): the remade bytes are the same.
    TextureData& atlas = *font->atlas();
    EXPECT_TRUE(atlas.rgba.empty());
    ASSERT_EQ(atlas.alpha.size(), static_cast<size_t>(atlas.width) * atlas.height);
    ASSERT_TRUE(atlas.remake);
    const std::vector<uint8_t> baked = atlas.alpha;
    // Emptied to stand for the freed mask; remake gets the atlas itself and refills it in place,
    // hence the copy taken first.
    atlas.alpha.clear();
    atlas.remake(atlas);
    EXPECT_TRUE(atlas.alpha == baked);
}

TEST(FontAtlas, RejectsBytesThatAreNoFont) {
    std::string error;
    EXPECT_EQ(Font::FromBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "junk.ttf", error),
              nullptr);
    EXPECT_NE(error.find("junk.ttf"), std::string::npos) << error;
    EXPECT_EQ(Font::LoadFile("/no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}

std::vector<uint8_t> FontBytes(const char* path) {
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT, because gtest's ASSERT macros need a function returning void. A failed read still
    // returns, so the caller has to check the size.
    EXPECT_TRUE(ReadFileBytes(path, 32 << 20, bytes, error)) << error;
    return bytes;
}

TEST(FontAtlas, AFontFileThatCannotBeReadIsAnErrorNamingIt) {
    const std::string folder = ::testing::TempDir();
    // On Linux /proc/self/mem opens normally but a read at address 0 fails, which gives a read
    // error without a broken disk.
    struct Case {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"a folder where the font should be", folder, "is a folder"},
        {"a read error (EIO)", "/proc/self/mem", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Font::LoadFile(c.path, error), nullptr);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A font a designer cut to Basic Latin and the first signs of Latin-1 (U+00A0..00A4): most baked
// ranges have no glyph at all, and the first missing one (U+00A5) lies deep in its range.
TEST(FontAtlas, AFontLackingWholeRangesBakesOnlyTheGlyphsItHas) {
    std::string error;
    auto font = Font::LoadFile(RD_SOURCE_DIR "/tests/fixtures/fonts/latin-cut.ttf", error);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(font->HasGlyph(U'A'));
    EXPECT_TRUE(font->HasGlyph(U'\u00A3'));
    EXPECT_GT(font->Advance(U'A', 20), 0);
    // The list includes U+FFFD itself: with the replacement sign missing too, the fallback moves
    // on to '?'.
    for (char32_t cp : std::u32string(U"¥éğЖ€…\uFFFD")) {
        EXPECT_FALSE(font->HasGlyph(cp));
        EXPECT_EQ(font->Get(cp).advance, font->Get(U'?').advance) << "drawn as '?'";
    }
}

// Each case damages a good font once and expects the matching reason in the error, so a refusal on
// other grounds does not pass.
TEST(FontAtlas, ADamagedFontIsRefusedBeforeTheRasteriserReadsIt) {
    const std::vector<uint8_t> good = FontBytes(RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf");
    // The cut at 4096 below needs a file at least that long; this also stops the test when the
    // read failed.
    ASSERT_GT(good.size(), 4096u);
    auto table = [&](const char* tag) -> size_t {  // its directory record
        // The file is big-endian: bytes 4 and 5 hold the table count, and from byte 12 on come
        // 16-byte records of tag, checksum, offset and length.
        for (size_t i = 0; i < static_cast<size_t>(good[4] << 8 | good[5]); ++i)
            if (std::equal(tag, tag + 4, good.begin() + 12 + 16 * i)) return 12 + 16 * i;
        ADD_FAILURE() << tag;
        return 0;
    };
    auto edited = [&](auto edit) {
        std::vector<uint8_t> b = good;
        edit(b);
        return b;
    };
    // Writes the high byte first: 64 becomes 0, 0, 0, 64. At a record's start + 8 it replaces the
    // table's offset, at + 12 its length.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    // The cut at 40 bytes falls inside the second record, which spans 28 to 44. At 4096 the
    // directory is whole but names tables beyond the end. A glyf length of 64 damages no offset,
    // so it takes the glyph locations to show that it is wrong.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"cut inside the table directory", {good.begin(), good.begin() + 40}, "directory"},
        {"cut to its first 4 KiB", {good.begin(), good.begin() + 4096}, "past the end"},
        {"cut by one byte", {good.begin(), good.end() - 1}, "past the end"},
        {"no cmap table", edited([&](auto& b) { b[table("cmap")] = 'x'; }), "no 'cmap'"},
        {"a table offset past the end",
         edited([&](auto& b) { put32(b, table("glyf") + 8, 0x7fffffff); }), "past the end"},
        {"glyph locations outside glyf", edited([&](auto& b) { put32(b, table("glyf") + 12, 64); }),
         "outside 'glyf'"},
        {"CFF outlines", edited([&](auto& b) { put32(b, 0, 0x4F54544F); }), "CFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Font::FromBytes(c.bytes, "edited.ttf", error), nullptr);
        EXPECT_NE(error.find("edited.ttf"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(FontMetrics, WidthGrowsWithTextAndSize) {
    auto font = TestFont();
    float one = font->MeasureWidth("W", 20), two = font->MeasureWidth("WW", 20);
    EXPECT_GT(one, 0);
    EXPECT_NEAR(two, 2 * one, 1e-3f);
    EXPECT_GT(font->MeasureWidth("WWW", 20), two);
    EXPECT_NEAR(font->MeasureWidth("W", 40), 2 * one, 1e-3f);
    EXPECT_NEAR(font->MeasureWidth("WW\nW", 20), two, 1e-3f) << "the widest line counts";
    EXPECT_GT(font->MeasureWidth("Ğİş", 20), 0);
    const Vec2 size = font->PreferredSize("WW\nW", 20);
    EXPECT_NEAR(size.x, two, 1e-3f);
    EXPECT_NEAR(size.y, font->BlockHeight(2, 20), 1e-3f);
    // The limit is 2.5 letters wide: one WW fits, WW WW does not, so the break falls at the space.
    EXPECT_GT(font->PreferredSize("WW WW", 20, one * 2.5f).y, font->BlockHeight(1, 20))
        << "wrapped to two lines";
}

TEST(FontMetrics, BreaksBetweenWordsAndInsideTooLongWords) {
    auto font = TestFont();
    const std::u32string text = U"one two three four five six";
    const float maxWidth = font->MeasureWidth("one two three", 20) + 1;
    auto lines = font->BreakLines(text, 20, maxWidth);
    ASSERT_EQ(lines.size(), 2u);
    // begin and end are code point indices with end excluded; the space at the break belongs to
    // neither line.
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), U"one two three");
    EXPECT_EQ(text.substr(lines[1].begin, lines[1].end - lines[1].begin), U"four five six");
    for (const auto& l : lines) EXPECT_LE(l.width, maxWidth);

    const std::u32string word = U"Ааааааааааааааааааа";
    // With no space to break at, the word is cut between letters at the width of four of them; the
    // check on the last end shows that no tail is dropped.
    auto pieces = font->BreakLines(word, 20, font->MeasureWidth("Аааа", 20));
    EXPECT_GT(pieces.size(), 3u);
    EXPECT_EQ(pieces.back().end, word.size());
    EXPECT_EQ(font->BreakLines(U"a\n\nb", 20, 0).size(), 3u);
}

class TextBox : public UiTest {
protected:
    // Makes a new canvas on every call, so a loop must clear the old ones first. The label's
    // anchored position is zero, which centres it on the screen.
    Text* MakeText(const std::string& s, Vec2 size, TextAnchor anchor = TextAnchor::UpperLeft) {
        SceneObject* canvas = MakeCanvas();
        SceneObject* go = MakeRect(canvas, "Label", {}, size);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = 20;
        t->alignment = anchor;
        return t;
    }
    // Bounds of every vertex in the draw list, pixels.
    Rect Ink() {
        UI::system().BuildDrawList();
        const auto& v = UI::system().drawList().vertices;
        // Without vertices the starting bounds would stay inverted and give a negative size.
        if (v.empty()) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& p : v) {
            x0 = std::min(x0, p.position.x);
            x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y);
            y1 = std::max(y1, p.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(TextBox, WrapsInsideItsRectangle) {
    Text* t = MakeText("The quick brown fox jumps over the lazy dog", {150, 400});
    Rect ink = Ink();
    EXPECT_GT(t->lastLines().size(), 2u);
    EXPECT_LE(ink.width, 150.5f);
    const float oneLine = TestFont()->BlockHeight(1, 20);
    // The preferred height counts the lines as wrapped at the current width; the preferred width
    // is that of the unwrapped text and so exceeds the box.
    EXPECT_GT(t->preferredHeight(), 2 * oneLine);
    EXPECT_GT(t->preferredWidth(), 150);

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Ink();
    EXPECT_EQ(t->lastLines().size(), 1u);
}

TEST_F(TextBox, TruncatesLinesBelowTheRectangle) {
    Text* t = MakeText("one\ntwo\nthree\nfour", {200, 50});
    Ink();
    // Two lines fit into 50 pixels and a third does not; it is dropped whole, not cut.
    EXPECT_EQ(t->lastLines(), (std::vector<std::string>{"one", "two"}));
    t->verticalOverflow = VerticalWrapMode::Overflow;
    Ink();
    EXPECT_EQ(t->lastLines().size(), 4u);
}

TEST_F(TextBox, AlignmentPlacesTheInk) {
    struct Case {
        TextAnchor anchor;
        int col, row;  // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::LowerCenter, 1, 2}};
    // The box spans x 260..460 and y 540..740 on the 720 x 1280 screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // Ink bounds every vertex drawn, so the previous label has to be gone before the next one
        // is measured.
        for (SceneObject* root : world.RootObjects(world.scenes().activeScene().id)) Destroy(root);
        Frame();
        MakeText("Hi", {200, 200}, c.anchor);
        Rect ink = Ink();
        float midX = ink.x + ink.width / 2, midY = ink.y + ink.height / 2;
        // Each column step moves the ink by half of the free width: ink 20 wide is centred at 270,
        // 360 or 450.
        EXPECT_NEAR(midX, 260 + ink.width / 2 + (200 - ink.width) * 0.5f * c.col, 4);
        // Rows count down from the top edge at 740, as y grows upwards: ink 20 high is centred at
        // 730, 640 or 550.
        EXPECT_NEAR(midY, 740 - ink.height / 2 - (200 - ink.height) * 0.5f * c.row, 8);
    }
}

TEST_F(TextBox, BestFitPicksTheLargestSizeThatFits) {
    Text* t = MakeText("A rather long line that must shrink", {200, 60});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 60;
    Ink();
    const int fitted = t->fontSizeUsed();
    EXPECT_GT(fitted, 8);
    EXPECT_LT(fitted, 60);
    auto font = TestFont();
    // Worked out again from the font alone: the chosen size, wrapped at 200, must fit the height
    // of 60 and the next size up must not.
    auto lines = font->BreakLines(DecodeUtf8(t->text), static_cast<float>(fitted), 200);
    EXPECT_LE(font->BlockHeight(static_cast<int>(lines.size()), static_cast<float>(fitted)), 60);
    auto bigger = font->BreakLines(DecodeUtf8(t->text), static_cast<float>(fitted + 1), 200);
    EXPECT_GT(font->BlockHeight(static_cast<int>(bigger.size()), static_cast<float>(fitted + 1)),
              60);

    t->text = "Ok";
    // The fit runs again for the new text and grows past the fontSize of 20, so neither that nor
    // the earlier result limits it.
    Ink();
    EXPECT_EQ(t->fontSizeUsed(), 60) << "short text takes the largest size whose height fits";
}

TEST(Utf8, MalformedBytesBecomeReplacementSigns) {
    struct Case {
        const char* bytes;
        std::u32string decoded;
    };
    // A lead byte and the continuation bytes after it give one sign together, not one each; a byte
    // that is no continuation is kept, like the x after E2 82.
    const Case cases[] = {
        {"ağ", U"ağ"},
        {"\xC3", U"\uFFFD"},              // truncated at the end
        {"\xE2\x82x", U"\uFFFDx"},        // truncated before an ASCII byte
        {"\x80z", U"\uFFFDz"},            // stray continuation byte
        {"\xC0\xAF", U"\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // above U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded);
    }
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("Şişli Жук €")), "Şişli Жук €");
}

// The one reading the layout, the JSON reader and the page's store share: the edges of each
// length, and each way a sequence can be malformed.
TEST(Utf8, SequenceLengthAcceptsOnlyWellFormedSequences) {
    struct Case {
        // A std::string, since the first case is a zero byte, which a C string would take for its
        // end.
        std::string bytes;
        size_t length;
    };
    // A length of 0 marks a malformed sequence. The overlong cases sit right below the shortest
    // valid ones: C1 BF would decode to 7F, which fits one byte, while C2 80 is the first value
    // that needs two.
    const Case cases[] = {
        {std::string(1, '\0'), 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},
        {"\xDF\xBF", 2},
        {"\xE0\xA0\x80", 3},
        {"\xED\x9F\xBF", 3},  // the last code point before the surrogates
        {"\xEF\xBF\xBF", 3},
        {"\xF0\x90\x80\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\x80", 0},              // stray continuation byte
        {"\xC1\xBF", 0},          // overlong two-byte form
        {"\xE0\x9F\xBF", 0},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", 0},  // overlong four-byte form
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xE2\x82", 0},   // cut short by the end
        {"\xE2\x82x", 0},  // a continuation byte missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length);
        // With a letter in front, E2 82 makes a three-byte string with only two bytes left, so a
        // check against the whole size instead of the rest would fail here.
        EXPECT_EQ(Utf8SequenceLength("a" + c.bytes, 1), c.length) << "at an offset";
    }
}

}  // namespace
}  // namespace rd::test
