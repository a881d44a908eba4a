#include <gtest/gtest.h>

#include "engine/run/options.h"

using namespace rd;

TEST(Options, ParsesTheRunFlags) {
    RunOptions o;
    auto r = ParseArgs({"--headless", "--frames", "600", "--dt", "0.0166667", "--seed", "9", "--size",
                        "540x960", "--store", "/tmp/x.db", "--log", "/tmp/log.txt"},
                       o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_NEAR(o.dt, 0.0166667, 1e-9);
    EXPECT_EQ(*o.seed, 9u);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.storePath, "/tmp/x.db");
}

TEST(Options, RejectsUnknownFlagsAndBadValuesNamingThem) {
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
    };
    for (const auto& c : cases) {
        RunOptions o;
        auto r = ParseArgs(c.args, o);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}
