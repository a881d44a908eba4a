// The batch reader: what it takes, and a table of what it refuses with the line it gives.
#include <gtest/gtest.h>

#include "collector/event_batch.h"

namespace {

using collector::BatchParse;
using collector::ParseBatch;

// Feeds handwritten JSON to ParseBatch with a fixed clock, so the window for event times gives the
// same result on every run. Event() and Batch() build a body that is valid by default, and each
// refusal case spoils one thing in it or spells out a whole event. A refused batch must come back
// with a one-line error and no events, while tooLarge tells a batch over the limits from a faulty
// one.
constexpr double kNow = 1767312000;  // 2026-01-02 00:00 UTC

// The extra text goes in just before the closing brace, so it has to bring its own leading comma.
// It can also repeat a member, as the "subject appears twice" case does. The time lies 999.5 s
// before kNow.
std::string Event(const std::string& extra = "", const std::string& device = "d1", int seq = 1) {
    return "{\"device\":\"" + device + "\",\"run\":\"r1\",\"seq\":" + std::to_string(seq) +
           ",\"time\":1767311000.5,\"kind\":\"progression\",\"action\":\"Start\",\"subject\":"
           "\"3\"" +
           extra + "}";
}

std::string Batch(const std::string& events) {
    return "{\"events\":[" + events + "]}";
}

TEST(EventBatch, ReadsEveryMemberAndTheDefaults) {
    BatchParse p = ParseBatch(
        Batch(Event() + ",{\"device\":\"d1\",\"run\":\"r1\",\"seq\":2,\"time\":1767311001,"
                        "\"kind\":\"ad\",\"action\":\"Show\",\"subject\":\"Get2x\","
                        "\"detail\":\"RewardedVideo local\",\"amount\":0,\"durationMs\":30000}"),
        kNow);
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.events.size(), 2u);
    // The first event leaves out detail and durationMs, so it shows their defaults: an empty text,
    // and -1 for no duration.
    const auto& a = p.events[0];
    EXPECT_EQ(a.device, "d1");
    EXPECT_EQ(a.run, "r1");
    EXPECT_EQ(a.seq, 1);
    EXPECT_DOUBLE_EQ(a.time, 1767311000.5);
    EXPECT_EQ(a.kind, "progression");
    EXPECT_EQ(a.action, "Start");
    EXPECT_EQ(a.subject, "3");
    EXPECT_EQ(a.detail, "");
    EXPECT_EQ(a.durationMs, -1);
    const auto& b = p.events[1];
    EXPECT_EQ(b.kind, "ad");
    EXPECT_EQ(b.detail, "RewardedVideo local");
    EXPECT_EQ(b.durationMs, 30000);
}

// Several cases sit just past a limit: a device of 65 characters where 64 are allowed, a detail of
// 257 where 256 are, a seq of 0 where 1 is the least. The member name with a newline in it must
// come back as "a?b", or the error would break into two lines. A durationMs of -2 is refused
// although -1 passes in the server tests. The two bad times are 1 s after the 1970 epoch and
// 188000 s ahead of kNow.
TEST(EventBatch, RefusesTheWholeBatchWithOneLineNamingTheFault) {
    const std::string long257(257, 'x');
    struct Case {
        std::string body, reason;
    } cases[] = {
        {"", "the batch is not JSON"},
        {"[1,2]", "the batch is not a JSON object"},
        {"{\"events\":[]}", "the batch has no events"},
        {"{\"events\":{}}", "the batch has no array 'events'"},
        {"{}", "the batch has no array 'events'"},
        {"{\"events\":[],\"ip\":\"1.2.3.4\"}", "unknown member 'ip'"},
        {"{\"events\":[1]}", "event 0 is not an object"},
        {Batch(Event(",\"user\":\"x\"")), "event 0: user is not a known member"},
        {Batch(Event(",\"subject\":\"4\"")), "event 0: subject appears twice"},
        {Batch(Event(",\"a\\nb\":1")), "event 0: a?b is not a known member"},
        {Batch("{\"device\":\"d1\",\"run\":\"r1\",\"seq\":1,\"time\":1767311000,"
               "\"kind\":\"design\"}"),
         "event 0: subject is missing"},
        {Batch(Event("", "d 1")), "event 0: device may hold only letters"},
        {Batch(Event("", std::string(65, 'd'))), "event 0: device must have 1 to 64 characters"},
        {Batch(Event("", "")), "event 0: device must have 1 to 64 characters"},
        {Batch(Event(",\"detail\":\"" + long257 + "\"")), "event 0: detail is longer than 256"},
        {Batch(Event(",\"detail\":\"a\\u0007b\"")), "event 0: detail holds a control character"},
        {Batch(Event(",\"detail\":7")), "event 0: detail is not a string"},
        {Batch(Event(",\"amount\":\"5\"")), "event 0: amount is not a number"},
        {Batch(Event(",\"amount\":1e13")), "event 0: amount is not a number within"},
        {Batch(Event(",\"durationMs\":1.5")), "event 0: durationMs is not a whole number"},
        {Batch(Event(",\"durationMs\":-2")), "event 0: durationMs is not a whole number"},
        {Batch(Event() + "," + Event("", "d2", 2)), "event 1: device differs from event 0's"},
        {Batch(Event() + "," + Event("", "d1", 0)), "event 1: seq is not a whole number from 1"},
        {Batch("{\"device\":\"d1\",\"run\":\"r1\",\"seq\":1,\"time\":1767311000,"
               "\"kind\":\"cheat\",\"subject\":\"x\"}"),
         "event 0: kind 'cheat' is not a known kind"},
        {Batch("{\"device\":\"d1\",\"run\":\"r1\",\"seq\":1,\"time\":1767311000,"
               "\"kind\":\"progression\",\"action\":\"Win\",\"subject\":\"1\"}"),
         "event 0: action 'Win' is not an action of kind progression"},
        {Batch("{\"device\":\"d1\",\"run\":\"r1\",\"seq\":1,\"time\":1,"
               "\"kind\":\"design\",\"subject\":\"x\"}"),
         "event 0: time is outside the accepted window"},
        {Batch("{\"device\":\"d1\",\"run\":\"r1\",\"seq\":1,\"time\":1767500000,"
               "\"kind\":\"design\",\"subject\":\"x\"}"),
         "event 0: time is outside the accepted window"},
        {Batch(Event()) + "x", "the batch is not JSON"},
    };
    for (const Case& c : cases) {
        BatchParse p = ParseBatch(c.body, kNow);
        EXPECT_FALSE(p.ok()) << c.body.substr(0, 120);
        // The reason is looked for within the error, so a message may say more, such as the exact
        // range, without breaking the table.
        EXPECT_NE(p.error.find(c.reason), std::string::npos)
            << "body " << c.body.substr(0, 120) << "\n gave: " << p.error;
        // The server tests expect the error plus one newline as the whole answer, so it may hold
        // no newline of its own.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        // This matters most where event 0 is good and event 1 is not: the good one must not be
        // handed on.
        EXPECT_TRUE(p.events.empty());
        // These faults get 400 from the server; tooLarge is kept for the limits that get 413.
        EXPECT_FALSE(p.tooLarge);
    }
}

TEST(EventBatch, OverTheLimitsIsTooLarge) {
    std::string events;
    for (int i = 1; i <= 1001; ++i) events += (i > 1 ? "," : "") + Event("", "d1", i);
    BatchParse many = ParseBatch(Batch(events), kNow);
    EXPECT_TRUE(many.tooLarge);
    EXPECT_EQ(many.error, "the batch has more than 1000 events");

    std::string thousand;
    // Exactly 1000 events still pass, so the limit is inclusive and the 1001 above are the first
    // count refused.
    for (int i = 1; i <= 1000; ++i) thousand += (i > 1 ? "," : "") + Event("", "d1", i);
    EXPECT_TRUE(ParseBatch(Batch(thousand), kNow).ok());

    // One byte over the limit. Spaces are not JSON either, so tooLarge shows that the size
    // decides.
    BatchParse huge = ParseBatch(std::string(collector::kMaxBatchBytes + 1, ' '), kNow);
    EXPECT_TRUE(huge.tooLarge);
}

TEST(EventBatch, DeepNestingIsAnErrorNotACrash) {
    // The brackets balance and the body is about 200 kB, well under the size limit, so only the
    // depth of 100000 can be the reason for refusing it. A reader that calls itself for each
    // bracket without a bound could run out of stack here.
    std::string deep = "{\"events\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    BatchParse p = ParseBatch(deep, kNow);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find("not JSON"), std::string::npos) << p.error;
}

}  // namespace
