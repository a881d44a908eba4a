/*
 * Checks that seeding repeats a random sequence, that ranges keep their bounds, and that log lines
 * reach both a capture and the log file. The generator is shared static state, so each random test
 * seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

using namespace rd;

TEST(Random, SameSeedSameSequence) {
    Random::InitState(42);
    int a[8];
    for (int& v : a) v = Random::Range(0, 1000);
    // Seeding again with the same value must restart the sequence, so the next eight draws equal
    // the stored ones in order.
    Random::InitState(42);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000), v);
}

TEST(Random, RangesKeepTheirBounds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);  // max is exclusive for integers
        seen.insert(v);
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        Vec2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
    }
    // With max excluded, 3 to 7 yields 3, 4, 5 and 6, hence four distinct values.
    EXPECT_EQ(seen.size(), 4u);  // every value of the range comes up
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        int r = Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(r, 2);
        ASSERT_LE(r, 5);
    }
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Log, CaptureSeesLevelsAndTheFileGetsEveryLine) {
    std::string path = testing::TempDir() + "riderduel_log_test.txt";
    // A file left by an earlier run could satisfy the searches below.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::SetFile(path));
    {
        Log::Capture cap;
        Log::Info("LEVEL COMPLETED ->3");
        Log::Warning("careful");
        Log::Error("broken");
        Log::WarningOnce("only once");
        Log::WarningOnce("only once");
        EXPECT_TRUE(cap.Contains(LogLevel::Info, "LEVEL COMPLETED ->3"));
        EXPECT_FALSE(cap.Contains(LogLevel::Error, "careful"));
        // "careful" counts once and the repeated WarningOnce text once, which makes two.
        EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    }
    Log::SetFile("");
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[info] LEVEL COMPLETED ->3"), std::string::npos);
    EXPECT_NE(all.find("[error] broken"), std::string::npos);
    EXPECT_EQ(Str("a", 1, '-', 2.5), "a1-2.5");
}
