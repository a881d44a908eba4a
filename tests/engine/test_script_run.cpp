/*
 * Feeds short scripts to a ScriptRunner on a World stepped by hand, then checks the input a game
 * would see, the frame in which the run ends, the exit code and the failure text. The fixture's
 * Start parses a script and builds the runner; RunToQuit steps the world until
 * Application::quitRequested is set. A Physics hook records the pointer and one key in each frame,
 * after the input hooks have run. Application, Time, Input and Log are static, so a test that runs
 * several scripts resets what the previous one left behind. The last test drives Runner with a
 * script on disk instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/run/runner.h"
#include "engine/run/script.h"

namespace rd {
namespace {

// An exact binary fraction, so real-time waits land on whole frames.
constexpr float kDt = 0.125f;

// What Input reports for button 0 in one frame. A drag gives down with held, then held alone, then
// up alone. The defaulted comparison matches floats exactly, so the tests use positions that come
// out exact, such as a quarter of 100.
struct PointerFrame {
    bool down, held, up;
    Vec2 position;
    bool operator==(const PointerFrame&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print both
// vectors when they differ.
std::ostream& operator<<(std::ostream& os, const PointerFrame& f) {
    return os << "{down " << f.down << " held " << f.held << " up " << f.up << " at ("
              << f.position.x << ", " << f.position.y << ")}";
}

// Logs "pressed at X Y" when the primary pointer goes down (what a game component would see).
class PressLogger : public Component {
public:
    // Depends on the Input phase having fed the press before Update runs. Whole coordinates must
    // print without decimals, because the scripts look for the text "pressed at 40 50".
    void Update() override {
        if (!Input::GetMouseButtonDown(0)) return;
        Vec2 p = Input::mousePosition();
        Log::Info(Str("pressed at ", p.x, " ", p.y));
    }
};

// Logs "hello" in the Update of frame `frame`.
class Greeter : public Component {
public:
    // Frames count from 1, so the default logs during the third Step of a new world.
    long long frame = 3;
    void Update() override {
        if (Time::frame == frame) Log::Info("hello");
    }
};

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // quitRequested and exitCode are static: a request left by an earlier test would make
        // RunToQuit return 0 without stepping.
        Application::Reset();
        // Reads the input state after every Input hook has run, as the physics step would.
        world.AddHook(Phase::Physics, "record", [this] {
            frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                              Input::GetMouseButtonUp(0), Input::mousePosition()});
            // Pushed in the same hook as the pointer frame, so index i of both vectors describes
            // the same frame as long as neither is cleared.
            keyHeld.push_back(Input::GetKey("left ctrl"));
        });
    }
    void TearDown() override { Application::Reset(); }

    // ASSERT_TRUE needs a void function and returns from this one only, so after a parse error the
    // test body carries on with whatever runner held before.
    void Start(const std::string& text, const std::string& shotsDir = {}) {
        Script s;
        std::string error;
        ASSERT_TRUE(ParseScript(text, "run.rdscript", s, error)) << error;
        // The new runner is built before the assignment destroys the old one, so for a moment both
        // exist on the same world.
        runner = std::make_unique<ScriptRunner>(world, std::move(s), shotsDir);
    }
    // Steps until the script asks to quit (at most `limit` frames); returns the frames run.
    int RunToQuit(int limit = 200) {
        // The limit turns a script that never quits into a wrong count instead of a hang. At 0.125
        // s a step, 200 frames cover 25 s.
        int n = 0;
        while (!Application::quitRequested && n < limit) {
            world.Step(kDt);
            ++n;
        }
        return n;
    }

    World world;
    // Declared after world, so it is destroyed before the world it was built on.
    std::unique_ptr<ScriptRunner> runner;
    std::vector<PointerFrame> frames;
    std::vector<bool> keyHeld;
};

TEST_F(ScriptRunTest, DragPressesMovesAlongTheLineAndReleasesAtTheEnd) {
    // 0.5 s is four steps of 0.125 s. Frame 1 presses at the start, frames 2 to 4 lie at 1/4, 2/4
    // and 3/4 of the line, which gives (25, 50) first, and frame 5 releases at the end point.
    Start("drag 0 0 100 200 0.5");
    EXPECT_EQ(RunToQuit(), 5);
    std::vector<PointerFrame> expected = {
        {true, true, false, {0, 0}},      {false, true, false, {25, 50}},
        {false, true, false, {50, 100}},  {false, true, false, {75, 150}},
        {false, false, true, {100, 200}},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(ScriptRunTest, ZeroSecondDragStillReleasesOnALaterFrame) {
    // With no duration there are no frames in between, but press and release must not share a
    // frame, or a game would see down and up at once. The pointer jumps from (10, 10) to (20, 30).
    Start("drag 10 10 20 30 0");
    EXPECT_EQ(RunToQuit(), 2);
    std::vector<PointerFrame> expected = {{true, true, false, {10, 10}},
                                          {false, false, true, {20, 30}}};
    EXPECT_EQ(frames, expected);
}

TEST_F(ScriptRunTest, PressMoveReleaseAndKeyGoThroughInput) {
    // "wait 0" still ends the frame: the press falls in frame 1, and move, release and key all
    // start in frame 2.
    Start("press 5 6\nwait 0\nmove 7 8\nrelease\nkey left ctrl\nwait 0.25");
    RunToQuit();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], (PointerFrame{true, true, false, {5, 6}}));
    // Move and release in one frame: the pointer ends up where it was moved, released.
    EXPECT_EQ(frames[1], (PointerFrame{false, false, true, {7, 8}}));
    // The key is held in frame 2 only. Five entries fit a wait that starts in frame 3, once the
    // key is up, and ends two steps later in frame 5.
    EXPECT_EQ(keyHeld, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(ScriptRunTest, WaitsCountRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        // Clears the quit request of the previous round, without which RunToQuit would stop at
        // once.
        Application::Reset();
        frames.clear();
        // The wait starts in frame 1 and is over four steps later, so the press comes in frame 5.
        // At scale 0 scaled time stands still, and a wait counted in it would never end.
        Start("wait 0.5\npress 1 1");
        Time::timeScale = scale;
        EXPECT_EQ(RunToQuit(), 5) << "time scale " << scale;
        EXPECT_TRUE(frames.back().down);
        runner.reset();
        // The script never releases its press, so the button would still be held in the next
        // round.
        Input::Reset();
    }
}

TEST_F(ScriptRunTest, ExpectLogPassesOnLinesOfThisFrameAndTheWholeRun) {
    world.CreateObject("Logger")->AddComponent<PressLogger>();
    // The press is fed in the input phase, logged in Update, seen at the end of the same frame.
    Start("press 40 50\nexpect-log pressed at 40 50\nwait 0.25\nexpect-log pressed at 40");
    // The second expectation runs two steps after the press was logged and still passes: a plain
    // expect-log searches the lines since the run began, and part of a line is enough to match.
    RunToQuit();
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(Application::exitCode, 0);
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(ScriptRunTest, ExpectLogOutcomesAndExitCodes) {
    // "within 0.25" starts in frame 1 and gives up two steps later, in frame 3. In the last case
    // the expectation passes at the end of frame 3, after that frame's input phase, so quit acts
    // in frame 4 and the goodbye line is never checked.
    struct Case {
        const char* script;
        int frames;  // until the run asks to quit
        int exitCode;
    } cases[] = {
        {"expect-log hello within 1", 3, 0},    // logged in frame 3
        {"wait 0.25\nexpect-log hello", 3, 0},  // checked at the end of frame 3
        {"expect-log hello", 1, 1},             // not logged yet at the end of frame 1
        {"expect-log goodbye within 0.25", 3, 1},
        {"expect-log hello within 1\nquit\nexpect-log goodbye", 4, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own world. The fixture's world is not stepped here, so its recording
        // hook stays idle.
        World w;
        Application::Reset();
        w.CreateObject("Greeter")->AddComponent<Greeter>();
        Script s;
        std::string error;
        ASSERT_TRUE(ParseScript(c.script, "run.rdscript", s, error)) << error;
        ScriptRunner r(w, std::move(s));
        int n = 0;
        while (!Application::quitRequested && n < 100) {
            w.Step(kDt);
            ++n;
        }
        EXPECT_EQ(n, c.frames) << c.script;
        EXPECT_EQ(Application::exitCode, c.exitCode) << c.script;
        EXPECT_EQ(r.failed(), c.exitCode != 0) << c.script;
    }
}

TEST_F(ScriptRunTest, FailedExpectationSaysWhatWasExpectedAndWhatWasSeen) {
    // Logged before the runner exists, so it must not show up in the failure text.
    Log::Info("loading level 3");
    Start("wait 0\nexpect-log level 4 within 0.25");
    // Logged after Start but before the first step, which already counts as part of the run.
    Log::Info("loading level 5");
    RunToQuit();
    ASSERT_TRUE(runner->failed());
    const std::string& f = runner->failure();
    // rfind with position 0 matches only at the start of the string, so this checks the prefix:
    // script name, then line number.
    EXPECT_EQ(f.rfind("run.rdscript:2: ", 0), 0u) << f;
    EXPECT_NE(f.find("expected a log line containing \"level 4\" within 0.25 s"), std::string::npos)
        << f;
    // Only what was logged since the run began, newest last.
    EXPECT_EQ(f.find("loading level 3"), std::string::npos) << f;
    EXPECT_NE(f.find("loading level 5"), std::string::npos) << f;
    EXPECT_EQ(Application::exitCode, 1);
}

TEST_F(ScriptRunTest, ExpectScreenAndTextAskTheGamesResolvers) {
    // Menu and "LEVEL 2" appear in frame 3. An expectation without "within" is judged in frame 1
    // and sees no screen; one with "within 0.5" gives up in frame 5, so its message describes the
    // later state.
    struct Case {
        const char* script;
        int exitCode;
        const char* failure;  // part of the message ("" when it passes)
    } cases[] = {
        {"expect-screen Menu within 1", 0, ""},  // shown from frame 3 on
        {"expect-screen Menu", 1, "expected the screen \"Menu\", but no screen is shown"},
        {"expect-screen Store within 0.5", 1, "but the screens shown are Menu"},
        {"expect-text Menu/Level LEVEL 2 within 1", 0, ""},
        {"expect-text Menu/Level LEVEL 3 within 0.5", 1,
         "expected \"Menu/Level\" to show \"LEVEL 3\" within 0.5 s, but it shows \"LEVEL 2\""},
        {"expect-text Menu/Coins 5", 1, "no such text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        World w;
        Application::Reset();
        auto& resolvers = w.System<ScriptResolvers>();
        resolvers.shownScreens = [] {
            return Time::frame >= 3 ? std::vector<std::string>{"Menu"} : std::vector<std::string>{};
        };
        // Returning false means the path has no text, and the error set here becomes part of the
        // failure message.
        resolvers.uiText = [](std::string_view path, std::string& text, std::string& error) {
            if (path != "Menu/Level") {
                error = "no such text";
                return false;
            }
            text = Time::frame >= 3 ? "LEVEL 2" : "LEVEL 1";
            return true;
        };
        Script s;
        std::string error;
        ASSERT_TRUE(ParseScript(c.script, "run.rdscript", s, error)) << error;
        ScriptRunner r(w, std::move(s));
        for (int n = 0; !Application::quitRequested && n < 100; ++n) w.Step(kDt);
        EXPECT_EQ(Application::exitCode, c.exitCode);
        // An empty expected part is found in any string, so for passing cases only the exit code
        // above decides.
        EXPECT_NE(r.failure().find(c.failure), std::string::npos) << r.failure();
    }
}

TEST_F(ScriptRunTest, ALongRunKeepsOnlyWhatExpectationsNeedAndAFewRecentLines) {
    Start("wait 0\nexpect-log early marker\nexpect-log never seen");
    // Keeps the 50,000 lines and the 2 MB line off the console; it is switched on again before the
    // run.
    Log::SetConsole(false);
    Log::Info("the early marker line");
    const std::string huge(2'000'000, 'x');
    for (int i = 0; i < 50'000; ++i) Log::Info(Str("line ", i));
    Log::Info(huge);
    Log::Info("the last line");
    Log::SetConsole(true);
    // Checked before the first step, so lines are dropped as they arrive. The "early marker" match
    // must therefore be noted at logging time, since its line is long gone when the script reaches
    // the expectation.
    EXPECT_LE(runner->linesRemembered(), 8u);
    RunToQuit();
    ASSERT_TRUE(runner->failed());
    const std::string& f = runner->failure();
    EXPECT_EQ(f.rfind("run.rdscript:3: ", 0), 0u) << "the early line was still matched: " << f;
    // The count includes dropped lines: the marker, 50,000 numbered lines, the huge one and the
    // last one make 50,003.
    EXPECT_NE(f.find("none of the 50003 lines"), std::string::npos) << f.substr(0, 300);
    EXPECT_NE(f.find("the last line"), std::string::npos);
    EXPECT_NE(f.find("... (2000000 bytes)"), std::string::npos);
    EXPECT_LT(f.size(), 8000u) << "the 2 MB line is not copied into the failure";
    EXPECT_EQ(f.find("line 100\n"), std::string::npos) << "only the last lines are shown";
}

TEST_F(ScriptRunTest, AnExpectationStillWaitingWhenTheRunEndsFails) {
    Start("expect-log never within 60");
    // Ten steps are 1.25 s, far short of the 60 s limit, so the expectation is still open when
    // OnRunEnd is called.
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    EXPECT_FALSE(runner->done());
    runner->OnRunEnd();
    EXPECT_TRUE(runner->failed());
    EXPECT_NE(runner->failure().find("the run ended first"), std::string::npos);
    EXPECT_EQ(Application::exitCode, 1);
}

TEST_F(ScriptRunTest, AnUnfinishedWaitWhenTheRunEndsOnlyWarns) {
    Log::Capture log;
    Start("wait 60");
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    runner->OnRunEnd();
    EXPECT_FALSE(runner->failed());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "run.rdscript:1: the run ended before the script did"));
    // OnRunEnd reports the open wait but does not ask the application to quit.
    EXPECT_FALSE(Application::quitRequested);
}

TEST_F(ScriptRunTest, TapNeedsAUiResolverAndPressesTheCentreItReports) {
    Start("tap Canvas/Play");
    RunToQuit();
    ASSERT_TRUE(runner->failed());
    EXPECT_NE(runner->failure().find("run.rdscript:1: tap Canvas/Play: no UI is loaded"),
              std::string::npos)
        << runner->failure();
    EXPECT_EQ(Application::exitCode, 1);

    Application::Reset();
    frames.clear();
    // Resolvers belong to the world, not to the runner, so the runner built by the next Start
    // finds this one.
    world.System<ScriptResolvers>().findUiCentre = [](std::string_view path, Vec2& centre,
                                                      std::string& error) {
        if (path != "Canvas/Play") {
            error = "no object at this path";
            return false;
        }
        centre = {360, 100};
        return true;
    };
    Start("tap Canvas/Play\ntap Canvas/Missing");
    RunToQuit();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], (PointerFrame{true, true, false, {360, 100}}));
    // A tap takes two frames, press then release, both at the reported centre. The second tap
    // fails in the resolver.
    EXPECT_EQ(frames[1], (PointerFrame{false, false, true, {360, 100}}));
    EXPECT_NE(runner->failure().find("run.rdscript:2: tap Canvas/Missing: no object at this path"),
              std::string::npos)
        << runner->failure();
}

TEST_F(ScriptRunTest, ScreenshotWithoutARendererIsSkippedWithAWarning) {
    Log::Capture log;
    Start("screenshot out.png\npress 1 1");
    RunToQuit();
    EXPECT_FALSE(runner->failed());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "run.rdscript:1: screenshot out.png skipped"));
    // The skipped screenshot uses up no frame: the press after it still lands in frame 1.
    EXPECT_TRUE(frames[0].down);

    std::vector<std::string> written;
    // The error text is set for good paths too, and those still pass, so the return value alone
    // decides.
    world.System<ScriptResolvers>().writeScreenshot = [&](const std::string& path,
                                                          std::string& error) {
        written.push_back(path);
        error = "disk full";
        return path != "bad.png";
    };
    Application::Reset();
    Start("screenshot good.png\nscreenshot bad.png");
    RunToQuit();
    EXPECT_EQ(written, (std::vector<std::string>{"good.png", "bad.png"}));
    EXPECT_NE(runner->failure().find("run.rdscript:2: screenshot bad.png: disk full"),
              std::string::npos);

    // With a pictures folder a relative path lands in it; an absolute one stays as written.
    written.clear();
    Application::Reset();
    Start("screenshot good.png\nscreenshot sub/good.png\nscreenshot /tmp/good.png", "/build/shots");
    RunToQuit();
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(written, (std::vector<std::string>{"/build/shots/good.png",
                                                 "/build/shots/sub/good.png", "/tmp/good.png"}));
}

TEST_F(ScriptRunTest, QuitEndsTheRunAndSkipsTheRest) {
    Start("press 1 1\nquit\nwait 0\npress 2 2");
    // Everything happens in frame 1: quit drops the remaining commands, so the run does not go on
    // to "wait 0" or the second press.
    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_TRUE(runner->done());
    EXPECT_EQ(Application::exitCode, 0);
}

// The runner reads the script before anything runs and reports through its exit code.
TEST(ScriptRunner, RunnerExitsWithTwoOnAMalformedScriptAndRunsNoFrame) {
    struct Case {
        const char* text;
        int exitCode;
        bool ranFrames;
    } cases[] = {
        {"wait 0.1\npress x 1\n", 2, false},
        {"wait 0.1\n", 0, true},
        {"expect-log never seen\n", 1, true},
    };
    std::string path = ::testing::TempDir() + "runner_script.rdscript";
    for (const Case& c : cases) {
        {
            // The inner scope closes the stream, so the text is on disk before Runner opens the
            // file.
            std::ofstream out(path);
            out << c.text;
        }
        RunOptions options;
        options.headless = true;
        options.scriptPath = path;
        Runner runner(options, GameEntry{});
        EXPECT_EQ(runner.RunHeadless(), c.exitCode) << c.text;
        EXPECT_EQ(runner.framesRun() > 0, c.ranFrames) << c.text;
    }
    std::remove(path.c_str());
    Application::Reset();
}

}  // namespace
}  // namespace rd
