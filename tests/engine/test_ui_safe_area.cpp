// The --safe-area flag: parsing, validation against the window size, and Screen::safeArea.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/run/options.h"
#include "engine/run/runner.h"

namespace rd {
namespace {

// Follows a safe-area rectangle from its text to the screen state: first the parser alone against
// a given window, then the whole command line, where the window comes from another flag or the
// default, and last a Runner that applies the options. The Screen values are static, so each
// Runner overwrites what the one before it set.
TEST(SafeAreaFlag, ParsesRectanglesInsideTheWindow) {
    struct Case {
        const char* text;
        bool ok;
        Rect rect;
    };
    // The four numbers are x, y, width and height, with y from the bottom: 66 + 2208 = 2274 fits
    // under 2340, while 100 + 2300 = 2400 does not.
    const Case cases[] = {
        {"0,66,1080,2208", true, {0, 66, 1080, 2208}},
        {"0,0,1080,2340", true, {0, 0, 1080, 2340}},
        {"10.5,20,100,100", true, {10.5f, 20, 100, 100}},
        {"0,66,1080", false, {}},
        {"0,66,1080,2208,1", false, {}},
        {"a,b,c,d", false, {}},
        {"0,0,0,100", false, {}},
        {"-1,0,100,100", false, {}},
        {"0,100,1080,2300", false, {}},  // reaches above the window
        {"0,0,nan,100", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r;
        std::string error;
        EXPECT_EQ(ParseSafeArea(c.text, 1080, 2340, r, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(r, c.rect);
        } else {
            EXPECT_NE(error.find("--safe-area"), std::string::npos);
        }
    }
}

TEST(SafeAreaFlag, IsCheckedAgainstTheFinalWindowSize) {
    RunOptions o;
    // The rectangle comes before the size here, so it can only be checked once all arguments are
    // read; against the default height of 1280 it would be refused.
    EXPECT_TRUE(ParseArgs({"--safe-area", "0,66,1080,2208", "--size", "1080x2340"}, o).ok);
    RunOptions small;
    ParseResult r = ParseArgs({"--safe-area", "0,66,1080,2208"}, small);
    EXPECT_FALSE(r.ok) << "outside the default 720x1280 window";
    EXPECT_NE(r.error.find("720x1280"), std::string::npos) << r.error;
}

TEST(SafeAreaFlag, RunnerSetsTheScreen) {
    RunOptions o;
    ASSERT_TRUE(ParseArgs({"--size", "1080x2340", "--safe-area", "0,66,1080,2208"}, o).ok);
    Runner runner(o, GameEntry{});
    EXPECT_EQ(Screen::width, 1080);
    EXPECT_EQ(Screen::height, 2340);
    EXPECT_EQ(Screen::safeArea, (Rect{0, 66, 1080, 2208}));

    RunOptions plain;
    Runner desktop(plain, GameEntry{});
    EXPECT_EQ(Screen::safeArea, (Rect{0, 0, 720, 1280})) << "the whole window by default";
}

}  // namespace
}  // namespace rd
