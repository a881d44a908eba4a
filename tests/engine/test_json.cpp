// The JSON reader and writer: the public parsing suite, error positions, escaping and numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/data/json.h"

using namespace rd;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, with no line-ending translation, so error offsets can be
// compared with the text size. An empty file yields an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(JsonSuite, AcceptsValidRejectsInvalidAndSurvivesTheRest) {
    fs::path dir = fs::path(RD_SHARED_TESTDATA) / "json-test-suite" / "test_parsing";
    // A checkout without the suite skips the test instead of failing it.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "JSONTestSuite not found at " << dir;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        std::string text = ReadAll(entry.path());
        JsonParse p = Json::Parse(text);
        ++seen;
        // The first letter of the file name gives the expected verdict: y must parse, n must be
        // refused.
        switch (name[0]) {
            case 'y':
                EXPECT_TRUE(p.ok()) << name << ": " << p.error.Describe();
                // What was accepted writes out as text that reads back to the same value.
                if (p.ok()) {
                    JsonParse again = Json::Parse(p.value.Write());
                    EXPECT_TRUE(again.ok() && again.value == p.value) << name;
                }
                break;
            case 'n':
                EXPECT_FALSE(p.ok()) << name << " was accepted";
                if (!p.ok()) {
                    EXPECT_FALSE(p.error.message.empty()) << name;
                    EXPECT_GE(p.error.line, 1u) << name;
                    // The offset may equal the size, which is where an error at the end of the
                    // text points.
                    EXPECT_LE(p.error.offset, text.size()) << name;
                }
                break;
            default:  // 'i': either answer, but an answer
                if (!p.ok()) {
                    EXPECT_FALSE(p.error.message.empty()) << name;
                }
        }
    }
    // Guards against a folder that exists but is nearly empty, where the loop would pass without
    // testing much.
    EXPECT_GT(seen, 300);
}

TEST(JsonReader, ErrorsCarryLineColumnAndReason) {
    // Lines and columns count from 1. Structural errors point at the offending character: in
    // {"a":1,} that is the brace in column 8. An unclosed string or a malformed number points at
    // its first character, while a bad escape or byte inside a string has its own column.
    struct Case {
        const char* text;
        uint32_t line, column;
        const char* fragment;
    } cases[] = {
        {"{\"a\":1,}", 1, 8, "member name"},
        {"[1,\n 2,\n x]", 3, 2, "expected a value"},
        {"{\"a\" 1}", 1, 6, "':'"},
        {"\"abc", 1, 1, "not closed"},
        {"[1 2]", 1, 4, "',' or ']'"},
        {"\"tab\there\"", 1, 5, "control character"},
        {"\"\\x\"", 1, 2, "invalid escape"},
        {"\"\\ud800\"", 1, 2, "unpaired surrogate"},
        {"01", 1, 2, "after the value"},
        {"1.", 1, 1, "digits must follow '.'"},
        {"-", 1, 1, "invalid number"},
        {"1e999", 1, 1, "out of range"},
        {"tru", 1, 1, "invalid literal"},
        {"", 1, 1, "end of text"},
        {"\xEF\xBB\xBF{}", 1, 1, "unexpected character"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        JsonParse p = Json::Parse(c.text);
        ASSERT_FALSE(p.ok()) << c.text;
        EXPECT_EQ(p.error.line, c.line) << c.text;
        EXPECT_EQ(p.error.column, c.column) << c.text;
        EXPECT_NE(p.error.message.find(c.fragment), std::string::npos)
            << c.text << " gave: " << p.error.message;
    }
    // The byte offset counts from 0, unlike line and column: x is the tenth byte, so it is
    // reported as byte 9.
    EXPECT_EQ(Json::Parse("[1,\n 2,\n x]").error.Describe("levels.json"),
              "levels.json: line 3, column 2 (byte 9): unexpected character, expected a value");
}

TEST(JsonReader, NestingIsLimitedWithoutExhaustingTheStack) {
    auto nested = [](int depth, char open, char close) {
        std::string s(depth, open);
        // Objects need a member name before each nested value, so repeating the brace isn't
        // enough. Depth 2 gives {"a":{"a":1}}.
        if (open == '{') {
            s.clear();
            for (int i = 0; i < depth; ++i) s += "{\"a\":";
            s += "1";
            s += std::string(depth, close);
            return s;
        }
        return s + std::string(depth, close);
    };
    // The limit itself is still allowed; only one level more is refused.
    EXPECT_TRUE(Json::Parse(nested(Json::kMaxDepth, '[', ']')).ok());
    EXPECT_TRUE(Json::Parse(nested(Json::kMaxDepth, '{', '}')).ok());
    // The million-deep text must fail as early as the one that is a single level too deep. Both
    // stop at offset 256, the 257th bracket. The message holds the number literally, so changing
    // kMaxDepth means changing this expectation too.
    for (int depth : {Json::kMaxDepth + 1, 1000000}) {
        JsonParse p = Json::Parse(nested(depth, '[', ']'));
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error.message.find("nesting deeper than 256"), std::string::npos);
        EXPECT_EQ(p.error.offset, static_cast<size_t>(Json::kMaxDepth));
    }
    EXPECT_FALSE(Json::Parse(nested(Json::kMaxDepth + 1, '{', '}')).ok());
}

TEST(JsonReader, KeepsMemberOrderAndPositionsAndDecodesEscapes) {
    JsonParse p =
        Json::Parse(" {\"z\": 1,\n  \"a\": [true, null],\n  \"s\": \"\\u00e7\\ud83d\\ude00\\n\"}");
    ASSERT_TRUE(p.ok()) << p.error.Describe();
    const Json& v = p.value;
    ASSERT_EQ(v.members().size(), 3u);
    EXPECT_EQ(v.members()[0].key, "z");
    EXPECT_EQ(v.members()[1].key, "a");
    // The two surrogate escapes combine into one code point, stored as four UTF-8 bytes.
    EXPECT_EQ(v.Find("s")->asString(), "\xC3\xA7\xF0\x9F\x98\x80\n");
    EXPECT_EQ(v.Find("a")->line(), 2u);
    // A position belongs to the value, not its key: the bracket is in column 8, the key's quote in
    // column 3.
    EXPECT_EQ(v.Find("a")->column(), 8u);
    // Writing drops the whitespace and keeps non-ASCII characters as UTF-8 instead of restoring
    // the escapes.
    EXPECT_EQ(v.Write(), "{\"z\":1,\"a\":[true,null],\"s\":\"\xC3\xA7\xF0\x9F\x98\x80\\n\"}");
    // A repeated key: the last one is the one looked up, both are kept.
    JsonParse dup = Json::Parse("{\"k\":1,\"k\":2}");
    EXPECT_EQ(dup.value.Find("k")->asNumber(), 2);
    EXPECT_EQ(dup.value.Write(), "{\"k\":1,\"k\":2}");
}

TEST(JsonWriter, EscapesWhatMustBeEscapedAndKeepsUtf8) {
    // The input is a std::string because one case contains a zero byte; its explicit length of 7
    // keeps the text after it. Control characters below 0x20 must be escaped, while the slash and
    // 0x7f pass through unchanged.
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"PARAN YETM\xC4\xB0YOR", "\"PARAN YETM\xC4\xB0YOR\""},
        {"\x7f", "\"\x7f\""},
    };
    for (const Case& c : cases) {
        std::string out;
        JsonText::AppendQuoted(out, c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Json::Parse(out).value.asString(), c.in);
    }
}

TEST(JsonWriter, FloatsUseTheShortestFormThatReadsBack) {
    // Includes the smallest subnormal and the largest finite float. Negative zero keeps its sign.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},     {5.0f, "5"},
        {-2.5f, "-2.5"},   {0.92156863f, "0.92156863"},
        {1e20f, "1e+20"},  {16777216.0f, "16777216"},
        {1e-45f, "1e-45"}, {3.4028235e38f, "3.4028235e+38"},
        {0.0f, "0"},       {-0.0f, "-0"},
    };
    for (const Case& c : cases) {
        std::string s;
        JsonText::AppendFloat(s, c.value);
        EXPECT_EQ(s, c.text);
    }
    // Any finite float reads back bit for bit.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns cover the whole exponent range, subnormals included, which evenly
        // drawn values would hardly touch. Infinities and NaNs are skipped because JSON has no
        // number for them.
        uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        std::string s;
        JsonText::AppendFloat(s, f);
        JsonParse p = Json::Parse(s);
        ASSERT_TRUE(p.ok()) << s;
        // The reader yields a double, so the text must also survive this second rounding to float.
        float back = static_cast<float>(p.value.asNumber());
        // Compares bits because == would accept 0 for -0.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << s;
    }
    std::string special;
    JsonText::AppendFloat(special, std::nanf(""));
    EXPECT_EQ(special, "null");
}

TEST(JsonWriter, DoublesRoundTripAndWholeNumbersHaveNoFraction) {
    // 9007199254740993 is 2^53 + 1, which no double can hold; the literal already rounds to the
    // even neighbour that is written. The last case needs all 17 significant digits.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {20000, "20000"},
        {-7, "-7"},
        {1e300, "1e+300"},
        {9007199254740993.0, "9007199254740992"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const Case& c : cases) {
        std::string s;
        JsonText::AppendDouble(s, c.value);
        EXPECT_EQ(s, c.text);
        // Exact equality is intended: a written double must read back as the same value.
        EXPECT_EQ(Json::Parse(s).value.asNumber(), c.value);
    }
}
