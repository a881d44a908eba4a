/*
 * Tests command line parsing and the usage text, both for the runner's built-in flags and for
 * flags a game declares through GameFlag. ParseArgs fills a RunOptions and returns a result whose
 * error text is matched by substring, so the wording around the checked part may change freely.
 * Each parse gets a fresh RunOptions, which keeps one case's values out of the next.
 */
#include <gtest/gtest.h>

#include "engine/run/options.h"

using namespace rd;

TEST(Options, ParsesTheRunFlags) {
    RunOptions o;
    auto r = ParseArgs(
        {"--headless", "--frames", "600", "--dt", "0.0166667", "--seed", "9", "--size", "540x960",
         "--store", "/tmp/x.db", "--log", "/tmp/log.txt", "--shots", "/tmp/shots"},
        o);
    // Stops the test on failure, so the dereference of o.seed below is not reached after a failed
    // parse.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_NEAR(o.dt, 0.0166667, 1e-9);
    EXPECT_EQ(*o.seed, 9u);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.storePath, "/tmp/x.db");
    EXPECT_EQ(o.shotsDir, "/tmp/shots");
}

TEST(Options, RejectsUnknownFlagsAndBadValuesNamingThem) {
    // Covers unknown flags, missing values, malformed numbers and values out of range. nan is
    // worth its own case because ordered comparisons with it are false, so a plain check for dt <=
    // 0 would let it through.
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "-3"}, "-3"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "nan"},
        {{"--seed", "1x"}, "1x"},
        {{"--size", "720"}, "720"},
        {{"--size", "10x10"}, "10x10"},
        {{"--script"}, "--script"},
        {{"--shots"}, "--shots needs a folder"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        auto r = ParseArgs(c.args, o);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

namespace {

// An empty second field declares a flag without a value. The checker returns an empty string to
// accept a value, or the error text to refuse it. Flags that share a non-empty last field exclude
// each other.
std::vector<GameFlag> SampleGameFlags() {
    return {
        {"--duel", "", "start straight in a duel", nullptr, "start"},
        {"--menu", "", "start at the menu", nullptr, "start"},
        {"--level", "N", "start at level N",
         [](const std::string& v) {
             // The check for an empty value is needed because find_first_not_of also returns npos
             // for an empty string.
             return v.find_first_not_of("0123456789") == std::string::npos && !v.empty()
                        ? std::string()
                        : "--level needs a level number, got '" + v + "'";
         },
         ""},
    };
}

}  // namespace

TEST(Options, GameFlagsAreParsedBesideTheRunnerFlags) {
    RunOptions o;
    auto r = ParseArgs({"--level", "7", "--headless", "--duel"}, o, SampleGameFlags());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.game.Has("--duel"));
    // A flag given without a value reads as an empty string, not as the fallback; the fallback is
    // for flags that were not given.
    EXPECT_EQ(o.game.Value("--duel", "absent"), "");
    EXPECT_EQ(o.game.Value("--level"), "7");
    RunOptions plain;
    ASSERT_TRUE(ParseArgs({"--headless"}, plain, SampleGameFlags()).ok);
    EXPECT_FALSE(plain.game.Has("--duel"));
    EXPECT_EQ(plain.game.Value("--level", "1"), "1");
}

TEST(Options, GameFlagErrorsNameTheFlagAndTheValue) {
    // Conflicts name the flags in the order they were typed, so both orders are listed. The alias
    // -h counts as --help when repeats are detected.
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--level"}, "--level needs N"},
        {{"--level", "x2"}, "--level needs a level number, got 'x2'"},
        {{"--levels", "2"}, "unknown option '--levels'"},
        {{"--duel", "--menu"}, "--duel and --menu cannot be used together"},
        {{"--menu", "--headless", "--duel"}, "--menu and --duel cannot be used together"},
        {{"--duel", "--duel"}, "--duel is given twice"},
        {{"--level", "2", "--level", "3"}, "--level is given twice"},
        {{"--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--store", "a", "--store", "b"}, "--store is given twice"},
        {{"--help", "-h"}, "--help is given twice"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        auto r = ParseArgs(c.args, o, SampleGameFlags());
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
    RunOptions o;
    // Without the third argument no game flags are declared.
    EXPECT_FALSE(ParseArgs({"--duel"}, o).ok) << "a flag nobody declared is unknown";
}

TEST(Options, UsageListsGameFlagsBetweenTheRunnerFlagsAndHelp) {
    // The searched strings include padding and line ends, so column alignment is tested too.
    const std::string usage = UsageText(SampleGameFlags());
    const size_t safeArea = usage.find("  --safe-area X,Y,W,H simulate");
    const size_t duel = usage.find("  --duel              start straight in a duel\n");
    const size_t level = usage.find("  --level N           start at level N\n");
    const size_t help = usage.find("  --help              this text\n");
    // These checks come first because npos is the largest size_t: a missing later line would still
    // satisfy the order checks below.
    ASSERT_NE(safeArea, std::string::npos) << usage;
    ASSERT_NE(duel, std::string::npos) << usage;
    ASSERT_NE(level, std::string::npos) << usage;
    ASSERT_NE(help, std::string::npos) << usage;
    EXPECT_LT(safeArea, duel);
    EXPECT_LT(duel, level);
    EXPECT_LT(level, help);
    EXPECT_EQ(UsageText().find("--duel"), std::string::npos);
}
