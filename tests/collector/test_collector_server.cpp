// The collector over HTTP on both engines: the answers a device and a designer get.
#include <httplib.h>

#include <gtest/gtest.h>

#include "collector/collector_server.h"
#include "collector/engines.h"
#include "collector/seed.h"

namespace {

using collector::CollectedEvent;
using collector_test::EngineTest;

// Sends real HTTP requests to a CollectorServer on loopback, once for each engine in kEngines. A
// test takes the seed's events, moves them near the present with Recent(), prints them with Json()
// and posts the text, then compares the status and body with what the store counts. The fixture's
// server works on the fixture's store by reference, so the server has to be gone before the store
// is torn down. Serve() can be called again within a test to swap in other limits.
const std::string kToken = "a-test-token-of-some-length";

// Texts go in unescaped, so an event holding a quote or a backslash would give broken JSON. An
// unset duration is written as -1, and the server takes it.
std::string Json(const std::vector<CollectedEvent>& events) {
    std::string s = "{\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) {
        const CollectedEvent& e = events[i];
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", e.time);
        s += (i ? "," : "") + std::string("{\"device\":\"") + e.device + "\",\"run\":\"" + e.run +
             "\",\"seq\":" + std::to_string(e.seq) + ",\"time\":" + time + ",\"kind\":\"" + e.kind +
             "\",\"action\":\"" + e.action + "\",\"subject\":\"" + e.subject + "\",\"detail\":\"" +
             e.detail + "\",\"amount\":" + std::to_string(e.amount) +
             ",\"durationMs\":" + std::to_string(e.durationMs) + "}";
    }
    return s + "]}";
}

// Events of today (the collector refuses times far from its clock).
std::vector<CollectedEvent> Recent(std::vector<CollectedEvent> events) {
    double now = double(std::time(nullptr));
    // Only the starting point moves; the gaps between events stay. The seed's day 0 lands 172800 s
    // before now, so SeedA's first event (3605 s into day 0) is 169195 s old and SeedB's last one
    // 79145 s old: none lies in the future.
    for (CollectedEvent& e : events) e.time = now - 86400 * 2 + (e.time - collector_test::kDay0);
    return events;
}

class CollectorServer : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Serve({});
    }
    void TearDown() override {
        // The server uses *store, which belongs to the base class, so it stops before the base
        // tears down.
        server.reset();
        EngineTest::TearDown();
    }
    void Serve(collector::ServerDesc desc) {
        server.reset();
        // Port 0 lets the system choose a free port. The real one is known only after Start(),
        // which is why the client is made last and made anew for each server.
        desc.port = 0;
        server = std::make_unique<collector::CollectorServer>(*store, collector::TokenHash(kToken),
                                                              desc);
        server->Start();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    // The result is empty when no answer came at all, so tests check it before reading the status.
    httplib::Result Post(const std::string& body) {
        return client->Post("/v1/events", body, "application/json");
    }

    std::unique_ptr<collector::CollectorServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(CollectorServer, AcceptsABatchOnceAndCountsARetryAsAccepted) {
    std::string body = Json(Recent(collector_test::SeedA()));
    auto first = Post(body);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "{\"accepted\":12,\"added\":12}\n");
    auto again = Post(body);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    // The retry is accepted in full though nothing is added: a device whose first answer got lost
    // can drop the batch without caring which events were new.
    EXPECT_EQ(again->body, "{\"accepted\":12,\"added\":0}\n");
    EXPECT_EQ(store->CountEvents(), 12);
}

TEST_P(CollectorServer, RefusesBadAndOversizedBatchesWithOneLineAndStoresNothing) {
    auto good = Recent(collector_test::SeedA());
    auto badKind = good;
    badKind[5].kind = "cheat";
    std::vector<CollectedEvent> many;
    for (int i = 0; i < 1001; ++i) {
        CollectedEvent e = good[0];
        // Each copy gets its own seq, so the count of 1001, one over the limit, is the only fault.
        e.seq = i + 1;
        many.push_back(e);
    }
    struct Case {
        std::string body;
        int status;
        std::string line;
    } cases[] = {
        {Json(badKind), 400, "event 5: kind 'cheat' is not a known kind\n"},
        {"{\"events\":", 400, ""},
        {Json(many), 413, "the batch has more than 1000 events\n"},
        {std::string(collector::kMaxBatchBytes + 10, ' '), 413, "the batch is larger than 1 MiB\n"},
    };
    // The last body is nothing but spaces, yet it must give 413 and not the 400 for bad JSON: size
    // counts before content. An empty line in the table means only the status and the single
    // newline are checked.
    for (const Case& c : cases) {
        auto r = Post(c.body);
        ASSERT_TRUE(r) << c.body.substr(0, 80);
        EXPECT_EQ(r->status, c.status) << c.body.substr(0, 80);
        if (!c.line.empty()) {
            EXPECT_EQ(r->body, c.line);
        }
        EXPECT_EQ(std::count(r->body.begin(), r->body.end(), '\n'), 1) << r->body;
    }
    // The first case holds eleven good events beside the bad one, and none of them may be kept.
    EXPECT_EQ(store->CountEvents(), 0);
}

TEST_P(CollectorServer, ADeviceSendingTooFastIsToldWhenToComeBack) {
    collector::ServerDesc desc;
    desc.deviceRate = 0.5;
    // With one event to a post, two posts use up the burst of 2. At 0.5 a second the next one is
    // due after 1 / 0.5 = 2 s, the Retry-After expected below.
    desc.deviceBurst = 2;
    Serve(desc);
    auto a = Recent(collector_test::SeedA());
    EXPECT_EQ(Post(Json(collector_test::Slice(a, 0, 1)))->status, 200);
    EXPECT_EQ(Post(Json(collector_test::Slice(a, 1, 2)))->status, 200);
    auto r = Post(Json(collector_test::Slice(a, 2, 3)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(r->get_header_value("Retry-After"), "2");
    // Another device is not held back by the first.
    EXPECT_EQ(Post(Json(Recent(collector_test::Slice(collector_test::SeedB(), 0, 1))))->status,
              200);
    EXPECT_EQ(store->CountEvents(), 3);
}

TEST_P(CollectorServer, AnswersUnavailableWhileTheDatabaseIsGoneThenTakesTheBatch) {
    auto a = Recent(collector_test::SeedA());
    ASSERT_EQ(Post(Json(collector_test::Slice(a, 0, 2)))->status, 200);
    std::vector<CollectedEvent> big;
    for (int i = 0; i < 400; ++i) {
        CollectedEvent e = a[2];
        // Seqs 100 to 499 keep clear of 1 and 2, stored above, so all 400 count as new: 2 + 400 =
        // 402 at the end.
        e.seq = 100 + i;
        e.detail = std::string(200, 'x');
        big.push_back(e);
    }
    TakeDatabaseAway();
    auto r = Post(Json(big));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->get_header_value("Retry-After"), "5");
    BringDatabaseBack();
    auto back = Post(Json(big));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(store->CountEvents(), 402);
}

TEST_P(CollectorServer, TheDashboardNeedsItsToken) {
    // Stored directly, past the HTTP reader and its check on times, so the seed keeps its fixed
    // dates.
    store->Store(collector_test::SeedA());
    struct Case {
        std::string path;
        httplib::Headers headers;
        int status;
        std::string contains;
    } cases[] = {
        {"/", {}, 401, "needs its token"},
        {"/?token=wrong-token", {}, 401, "not the right one"},
        {"/?token=" + kToken.substr(0, kToken.size() - 1), {}, 401, "not the right one"},
        {"/?token=" + kToken, {}, 200, "12 events from 1 installs"},
        {"/", {{"Authorization", "Bearer " + kToken}}, 200, "Rewarded videos per placement"},
    };
    // The token without its last character must fail like any wrong one, so a matching start is
    // not enough. Refusals carry no-store as well as the page itself.
    for (const Case& c : cases) {
        auto r = client->Get(c.path, c.headers);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        EXPECT_NE(r->body.find(c.contains), std::string::npos) << c.path << "\n" << r->body;
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
    }
}

TEST_P(CollectorServer, TextFromDevicesIsEscapedOnTheDashboard) {
    auto a = Recent(collector_test::SeedA());
    // Event 3 is the ad shown at "Get2x"; its subject is the placement name that the dashboard
    // prints.
    a[3].subject = "<script>alert(1)</script>";
    ASSERT_EQ(Post(Json(a))->status, 200);
    auto r = client->Get("/?token=" + kToken);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body.find("<script>"), std::string::npos);
    // Finding the escaped form proves the name was printed, not merely left out of the page.
    EXPECT_NE(r->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

// gtest builds test names from the returned text, so engine names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, CollectorServer, ::testing::ValuesIn(collector_test::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
