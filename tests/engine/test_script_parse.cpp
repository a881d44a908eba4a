/*
 * Checks the parser for input scripts, from text and from files. Valid text must yield commands
 * with their operation, arguments and source line; malformed text must fail with a message that
 * starts with file and line, and leave no commands. The file tests add what the loader refuses
 * before parsing: missing files, folders, pipes, devices and files above the size limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/run/script.h"

namespace rd {
namespace {

// For text that must parse. It uses EXPECT because gtest's ASSERT macros only work in functions
// returning void.
Script Parse(const std::string& text) {
    Script s;
    std::string error;
    EXPECT_TRUE(ParseScript(text, "t.rdscript", s, error)) << error;
    return s;
}

TEST(ScriptParse, EveryCommandWithItsArguments) {
    Script s = Parse(
        "# a comment\n"
        "\n"
        "  wait 1.5  \r\n"
        "press 10 20\n"
        "\tmove -5 7.25\n"
        "release\n"
        "drag 1 2 3 4 0.5\n"
        "key left ctrl\n"
        "tap Canvas/Play Button\n"
        "expect-log boot scene started\n"
        "expect-log boot scene alive: 1 s within 2\n"
        "expect-log wait within reason\n"
        "screenshot out/shot 1.png\n"
        "quit");
    ASSERT_EQ(s.commands.size(), 12u);
    const auto& c = s.commands;
    EXPECT_EQ(s.file, "t.rdscript");

    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[1].op, ScriptOp::Press);
    EXPECT_EQ(c[1].from, Vec2(10, 20));
    EXPECT_EQ(c[2].op, ScriptOp::Move);
    EXPECT_EQ(c[2].from, Vec2(-5, 7.25f));
    EXPECT_EQ(c[3].op, ScriptOp::Release);
    EXPECT_EQ(c[4].op, ScriptOp::Drag);
    EXPECT_EQ(c[4].from, Vec2(1, 2));
    EXPECT_EQ(c[4].to, Vec2(3, 4));
    EXPECT_EQ(c[4].seconds, 0.5f);
    EXPECT_EQ(c[5].op, ScriptOp::Key);
    EXPECT_EQ(c[5].text, "left ctrl");
    EXPECT_EQ(c[6].op, ScriptOp::Tap);
    EXPECT_EQ(c[6].text, "Canvas/Play Button");
    EXPECT_EQ(c[7].op, ScriptOp::ExpectLog);
    EXPECT_EQ(c[7].text, "boot scene started");
    EXPECT_EQ(c[7].seconds, 0);
    // The trailing "within 2" is cut from the text and becomes the seconds; without it the seconds
    // stay 0.
    EXPECT_EQ(c[8].text, "boot scene alive: 1 s");
    EXPECT_EQ(c[8].seconds, 2);
    // "within" followed by no number is part of the text.
    EXPECT_EQ(c[9].text, "wait within reason");
    EXPECT_EQ(c[9].seconds, 0);
    EXPECT_EQ(c[10].op, ScriptOp::Screenshot);
    EXPECT_EQ(c[10].text, "out/shot 1.png");
    EXPECT_EQ(c[11].op, ScriptOp::Quit);
    EXPECT_EQ(c[11].line, 14);
}

TEST(ScriptParse, ByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    // A hex escape takes as many hex digits as follow it. The next letter here is w, which is not
    // one, so the third byte ends where it should.
    Script s = Parse("\xEF\xBB\xBFwait 1\n");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].op, ScriptOp::Wait);
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    EXPECT_TRUE(Parse("").commands.empty());
    EXPECT_TRUE(Parse("# nothing\n\n   \n# to do\n").commands.empty());
}

TEST(ScriptParse, MalformedLinesNameTheFileAndLine) {
    // Each row pairs a bad line with a part of its message. Note the split between the numeric
    // errors: the words inf and nan are not numbers at all, while 1e400 is well formed but too
    // large.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Press 1 2", "unknown command 'Press'"},
        {"press 1", "'press X Y' needs 2 numbers, got 1 argument"},
        {"press 1 2 3", "'press X Y' needs 2 numbers, got 3 arguments"},
        {"move 1 up", "'up' is not a number (move X Y)"},
        {"press 1,5 2", "'1,5' is not a number"},
        {"wait", "'wait SECONDS' needs 1 number, got 0 arguments"},
        {"wait soon", "'soon' is not a number"},
        {"wait inf", "'inf' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"wait -1", "'wait' needs seconds >= 0"},
        {"drag 1 2 3 4", "'drag X1 Y1 X2 Y2 SECONDS' needs 5 numbers, got 4 arguments"},
        {"drag 1 2 3 4 -0.5", "'drag' needs seconds >= 0"},
        {"release now", "'release' takes no arguments, got 'now'"},
        {"quit 3", "'quit' takes no arguments"},
        {"key", "'key NAME' needs its text"},
        {"tap   ", "'tap PATH' needs its text"},
        {"expect-log", "'expect-log TEXT' needs its text"},
        {"expect-log ready within -2", "'expect-log ... within' needs seconds >= 0"},
        {"screenshot", "'screenshot FILE' needs its text"},
        {"key nosuchkey", "unknown key name 'nosuchkey' (known: a..z"},
        {"key Space", "unknown key name 'Space'"},
        {"key f13", "unknown key name 'f13'"},
        {"wait 0x10", "'0x10' is not a number"},
        {"wait 1e", "'1e' is not a number"},
        {"wait .", "'.' is not a number"},
        {"press 1 2e", "'2e' is not a number"},
        {"wait 1e38", "'1e38' is too large (wait SECONDS"},
        {"wait 1e400", "'1e400' is too large"},
        {"press -2000000 5", "'-2000000' is too large (press X Y"},
        {"expect-log ready within 1e38", "'1e38' is too large (expect-log"},
        {"expect-screen", "'expect-screen NAME' needs its text"},
        {"expect-text Canvas/Label", "'expect-text PATH TEXT' needs a path and the text"},
        {"expect-text A/B x within -1", "'expect-text ... within' needs seconds >= 0"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        std::string text = std::string("# fine so far\nwait 1\n") + c.line + "\nquit\n";
        EXPECT_FALSE(ParseScript(text, "dir/bad.rdscript", s, error)) << c.line;
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("dir/bad.rdscript:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(s.commands.empty()) << "a failed parse leaves no half script";
    }
}

TEST(ScriptParse, LoadReadsAFileAndNamesAMissingOne) {
    std::string path = ::testing::TempDir() + "script_parse_load.rdscript";
    {
        // The stream closes at the end of this block, so the text is on disk before LoadScript
        // reads it.
        std::ofstream out(path);
        out << "press 1 2\nrelease\n";
    }
    Script s;
    std::string error;
    EXPECT_TRUE(LoadScript(path, s, error)) << error;
    EXPECT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.file, path);
    std::remove(path.c_str());

    // The file was just removed, so the same path now tests the missing case. The error is
    // compared whole, which also shows that it is set afresh.
    EXPECT_FALSE(LoadScript(path, s, error));
    EXPECT_EQ(error, path + ": cannot read the script file");
}

TEST(ScriptParse, OnlyARegularFileOfBoundedSizeIsReadAsAScript) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "rd-script-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/pipe.rdscript", big = dir + "/big.rdscript";
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened it that way before checking its type would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The content is a valid script, one long comment and a quit, but six bytes over the limit, so
    // size is the only reason to refuse it.
    std::ofstream(big) << std::string(kMaxScriptBytes, '#') << "\nquit\n";
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {dir, "is a folder, not a script file"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {big, "the script is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Script s;
        std::string error;
        EXPECT_FALSE(LoadScript(c.path, s, error));
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptParse, DecimalNumbersInEveryPlainFormAndEveryKnownKeyName) {
    struct Case {
        const char* number;
        float value;
    } numbers[] = {{"16", 16},    {"+3", 3},        {"-4.", -4},   {".5", 0.5f},
                   {"2.5e1", 25}, {"1E-3", 0.001f}, {"1e-400", 0}, {"1000000", 1e6f}};
    for (const Case& c : numbers) {
        // Each number is tried in both commands, except that negative ones are replaced by 0 for
        // wait, which refuses them. The press on the second line always gets the original
        // spelling, and that is the value checked.
        Script s = Parse(std::string("wait ") + (c.value < 0 ? "0" : c.number) + "\npress " +
                         c.number + " 0");
        ASSERT_EQ(s.commands.size(), 2u) << c.number;
        // 1e-400 is too small for a float and must come out as 0 rather than as an error, unlike
        // 1e400 above.
        EXPECT_FLOAT_EQ(s.commands[1].from.x, c.value) << c.number;
    }
    // Samples the ends of the ranges, such as a and z or f1 and f12, and names containing a space,
    // which must stay one argument.
    for (const char* key :
         {"a", "z", "0", "9", "f1", "f12", "space", "left ctrl", "page down", "/"}) {
        Script s = Parse(std::string("key ") + key);
        ASSERT_EQ(s.commands.size(), 1u) << key;
        EXPECT_EQ(s.commands[0].text, key);
    }
}

}  // namespace
}  // namespace rd
