// The analytics manager writing through the real analytics file: the rows of scripted duels,
// the player id taken at wake, resource and design events, and the report a designer reads.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/services/analytics.h"
#include "match_fixture.h"
#include "platform/native/analytics_sqlite.h"

namespace riderduel {
namespace {

using namespace rd;
namespace fs = std::filesystem;

// Sends the match scene's events to a real SQLite file in a temporary directory, then reads them
// back with outside programs. The sink is installed before the scene is built, so it is in place
// when the managers wake and start.
class AnalyticsRows : public testing::MatchScene {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("rd_game_analytics_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = std::make_unique<AnalyticsFile>(AnalyticsFileDesc{path()});
        Analytics::Get().Reset();
        Analytics::Get().SetSink(file_.get());
        testing::MatchScene::SetUp();
    }
    void TearDown() override {
        testing::MatchScene::TearDown();
        // Analytics holds a plain pointer to the file, so the sink is cleared before `file_` is
        // released, and the world goes first because its components may still send events.
        Analytics::Get().SetSink(nullptr);
        Analytics::Get().Reset();
        file_.reset();
        fs::remove_all(dir_);
    }
    std::string path() const { return (dir_ / "analytics.sqlite3").string(); }
    // "kind action subject" of every row, via the sqlite3 command line (what a designer uses).
    std::string Rows() {
        // Another process reads the file, so rows still waiting to be written have to reach it
        // first.
        EXPECT_TRUE(file_->Flush());
        return Shell("sqlite3 -separator ' ' " + path() +
                     " \"SELECT kind, action, subject FROM events ORDER BY id\"");
    }
    // Returns standard output only and drops the exit status; a command that cannot be started
    // gives an empty string. Lines longer than the buffer arrive in pieces and are joined again by
    // the append.
    static std::string Shell(const std::string& command) {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        return out;
    }
    // Plays one duel without riders: set-up with ten frames to run, then start and finish back to
    // back. Waiting for the screen request lets the finish routine get through before the caller
    // reads rows or begins another duel.
    void Duel(bool win) {
        gm->StartRoutine(gm->GameSetup(), "test.GameSetup");
        Frames(10);
        gm->StartRoutine(gm->LevelStart(), "test.LevelStart");
        gm->StartRoutine(gm->LevelFinish(win), "test.LevelFinish");
        SecondsUntilScreen();
    }
    fs::path dir_;
    std::unique_ptr<AnalyticsFile> file_;
};

TEST_F(AnalyticsRows, ScriptedDuelsReportTheCounterAsTheMatchFlowReadsIt) {
    Duel(true);   // the first win: start at counter 0, complete after moving on to 1
    Duel(false);  // then a loss at counter 1
    EXPECT_EQ(Rows(),
              "progression Start 0\nprogression Complete 1\n"
              "progression Start 1\nprogression Fail 1\n");
}

TEST_F(AnalyticsRows, EventsCarryThePlayersIdAndASecondManagerStartsAgain) {
    // Empty at wake (the profile is read later in the start-up), taken at the first run.
    EXPECT_EQ(Analytics::Get().customId(), AppValueController::Instance->playerData.DeviceID);
    EXPECT_FALSE(Analytics::Get().customId().empty());
    // The first manager has already taken the old id, so finding the new one in the row below
    // means it was read again when the second manager was added.
    AppValueController::Instance->playerData.DeviceID = "device-42";
    Build(R"({"name": "Analytics2", "components": [{"type": "GameAnalyticsManager"}]})");
    Frames(1);
    // One manager is left after the frame, so the duplicate does not lead to events being sent
    // twice.
    EXPECT_EQ(world->FindObjectsOfType<GameAnalyticsManager>().size(), 1u);
    analytics().AnaliticPlayerProgression(GAProgressionStatus::Complete, 12);
    ASSERT_TRUE(file_->Flush());
    EXPECT_EQ(Shell("sqlite3 " + path() + " \"SELECT user_id, subject FROM events\""),
              "device-42|12\n");
}

TEST_F(AnalyticsRows, ResourceAndDesignEventsNameTheirEnumerationsAndFlow) {
    struct Case {
        // Chooses the action written: true gives Source, false gives Sink.
        bool source;
        EconomyCurrencies currency;
        float amount;
        EconomyItemType type;
        const char* row;
    };
    const Case cases[] = {
        {false, EconomyCurrencies::TireMoney, -50, EconomyItemType::Default,
         "resource|Sink|TireMoney|Default wheel|50.0"},
        {true, EconomyCurrencies::TireGold, 7.5f, EconomyItemType::LuckWheel,
         "resource|Source|TireGold|LuckWheel wheel|7.5"},
    };
    for (const Case& c : cases)
        analytics().AnalyticBalanceVirtualEconomy(c.source, c.currency, c.amount, c.type, "wheel");
    analytics().AnalyticDiscover("store-opened");
    ASSERT_TRUE(file_->Flush());
    std::string expected;
    for (const Case& c : cases) expected += std::string(c.row) + "\n";
    // A design event fills only the subject; action and detail stay empty and the amount is 0.0.
    expected += "design||store-opened||0.0\n";
    EXPECT_EQ(Shell("sqlite3 " + path() +
                    " \"SELECT kind, action, subject, detail, amount FROM events ORDER BY id\""),
              expected);
}

TEST_F(AnalyticsRows, TheReportCountsTheFunnelPerLevelAndPerReward) {
    Duel(true);
    Duel(false);
    Duel(false);
    auto ad = [&](const char* reward, GAAdAction action, long long ms, const char* reason) {
        analytics().AnalyticADSTracker(true, action, GAAdType::RewardedVideo, reward, ms, reason);
    };
    ad("Get2x", GAAdAction::Show, 5000, "");
    ad("Get2x", GAAdAction::Show, 4000, "");
    ad("Get2x", GAAdAction::FailedShow, 0, "skipped");
    ad("GetNextLevel", GAAdAction::FailedShow, 0, "not-ready");
    ASSERT_TRUE(file_->Flush());
    std::string report = Shell("python3 " RD_SOURCE_DIR "/tools/analytics_report " + path());
    // The win's Complete row carries counter 1, because the level had already moved on, yet the
    // report credits it to level 0, where the duel started: 1 start, 1 complete, 100%.
    EXPECT_NE(report.find("  0              1       1       0      100%"), std::string::npos)
        << report;
    // Both losses start and fail at counter 1, as a loss does not advance it: 2 starts, 0
    // completes, 2 fails.
    EXPECT_NE(report.find("  1              2       0       2        0%"), std::string::npos)
        << report;
    // The mean viewing time covers the two finished shows, (5000 + 4000) / 2 = 4.50 s; counting
    // the skipped one as 0 would give 3.00 s.
    EXPECT_NE(report.find("  Get2x                 3      2      1         0       0     4.50 s"),
              std::string::npos)
        << report;
    // A video that was not ready has its own column, apart from skipped ones, and with no finished
    // show the mean is a dash instead of a division by zero.
    EXPECT_NE(report.find("  GetNextLevel          1      0      0         1       0          -"),
              std::string::npos)
        << report;
}

TEST(AnalyticsReport, ANonAnalyticsFileIsRefusedClearly) {
    std::string bad =
        (fs::temp_directory_path() / ("rd_not_analytics_" + std::to_string(::getpid()) + ".txt"))
            .string();
    {
        std::FILE* f = std::fopen(bad.c_str(), "w");
        std::fputs("hello", f);
        std::fclose(f);
    }
    // Standard error is merged in so that the refusal is captured whichever stream it is printed
    // to.
    std::string cmd = "python3 " RD_SOURCE_DIR "/tools/analytics_report " + bad + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        // Shell() discards the exit status, so the pipe is opened here directly: the tool has to
        // fail as well as print its message.
        EXPECT_NE(pclose(p), 0);
    }
    EXPECT_NE(out.find("not a readable analytics file"), std::string::npos) << out;
    fs::remove(bad);
}

}  // namespace
}  // namespace riderduel
