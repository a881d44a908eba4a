#pragma once
// Scripted runs (`riderduel --script FILE`): one command a line, fed through the same input path
// a platform backend uses.
//
//   # comment (whole lines only); blank lines are skipped
//   wait SECONDS                 real seconds, so slow motion does not stretch a script;
//                                the next command runs in the first later frame whose real clock
//                                has advanced by SECONDS (wait 0 lets one frame pass)
//   press X Y                    primary pointer down at (X, Y)
//   move X Y                     pointer to (X, Y)
//   release                      pointer up where it is
//   drag X1 Y1 X2 Y2 SECONDS     down at (X1, Y1) this frame, moved along the line every frame,
//                                up at (X2, Y2) in the first frame SECONDS of real time later
//   key NAME                     key down this frame, up the next ("space", "left ctrl", ...)
//   tap PATH                     down at the centre of the UI object PATH, up the next frame
//   expect-log TEXT [within S]   a line containing TEXT has been logged since the run began;
//                                checked at the end of the frame (so what this frame's commands
//                                caused counts), with `within S` for up to S real seconds
//   expect-screen NAME [within S] the screen or popup NAME is shown (checked like expect-log)
//   expect-text PATH TEXT [within S] the UI text at PATH reads exactly TEXT (checked alike)
//   screenshot FILE              a picture of the last rendered frame; a relative FILE lands in
//                                the runner's pictures folder (`--shots`); without a renderer (a
//                                headless run) it is skipped with a warning
//   quit                         ends the run with exit code 0
// Coordinates are pixels with y up from the bottom, as Input reports them. Commands of one line
// after another run in the same frame until one has to wait (wait, drag, key, tap, expect-log).
//
// The whole file is parsed before the run starts; a malformed line is an error "FILE:LINE:
// message" (the runner exits with 2). A failed step (an expectation not met, a tap that finds
// nothing) logs what was expected and what was seen and ends the run with exit code 1. The end of
// the script ends the run with 0.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/vec.h"

namespace rd {

enum class ScriptOp {
    Wait,
    Press,
    Move,
    Release,
    Drag,
    Key,
    Tap,
    ExpectLog,
    ExpectScreen,
    ExpectText,
    Screenshot,
    Quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    int line = 0;          // 1-based line of the file
    Vec2 from, to;         // pixels, y up: press and move use `from`, drag both
    float seconds = 0;     // wait, drag, expect-log ... within; real seconds
    std::string text;      // key name, UI path, expected log text, screen name or screenshot file
    std::string expected;  // expect-text: the text the UI object at `text` must show
};

struct Script {
    std::string file;  // as named on the command line, for messages
    std::vector<ScriptCommand> commands;
};

// Parses a whole script. On the first malformed line returns false and sets `error` to
// "FILE:LINE: message"; `out` is then left empty.
// Longer script files are refused (a scripted road is a few KB).
constexpr size_t kMaxScriptBytes = 1u << 20;

bool ParseScript(std::string_view text, const std::string& file, Script& out, std::string& error);
// Reads and parses a script file; a file that cannot be read is "FILE: cannot read ...".
bool LoadScript(const std::string& path, Script& out, std::string& error);

// What other modules lend to scripts. The UI toolkit sets `findUiCentre`, the renderer sets
// `writeScreenshot`; until then `tap` fails and `screenshot` is skipped.
class ScriptResolvers final : public WorldSystem {
public:
    explicit ScriptResolvers(World&) {}
    // The centre of the UI object named by `path`, in pixels with y up. False (and a message in
    // `error`) when there is no such object.
    std::function<bool(std::string_view path, Vec2& centre, std::string& error)> findUiCentre;
    // Writes a picture of the last rendered frame to `path`. False (and a message) on failure.
    std::function<bool(const std::string& path, std::string& error)> writeScreenshot;
    // The names of the screens and popups shown now (the game's screen manager sets it).
    std::function<std::vector<std::string>()> shownScreens;
    // The text the UI object at `path` shows. False (and a message) when there is none.
    std::function<bool(std::string_view path, std::string& text, std::string& error)> uiText;
};

// Plays a parsed script in a world: a Phase::Input hook feeds InputFeed (after Input::NewFrame),
// a FrameEnd hook checks expectations. Ending the run goes through Application::Quit.
class ScriptRunner {
public:
    // `shotsDir`: the folder a relative screenshot path is written under ("": as given).
    ScriptRunner(World& world, Script script, std::string shotsDir = {});
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // True once every command has run, `quit` was met or a step failed.
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    // The failure message ("" while nothing failed).
    const std::string& failure() const { return failure_; }
    // Log lines held for failure messages: a few, however long the run.
    size_t linesRemembered() const { return recentLines_.size(); }
    // The run stopped for another reason (the frame budget): an expectation still waiting fails,
    // other unfinished commands are reported with a warning.
    void OnRunEnd();

private:
    enum class Pending { None, Wait, Drag, KeyUp, TapUp, ExpectLog, ExpectState };

    void OnInput();
    void OnFrameEnd();
    // Runs commands until one has to wait or the script ends.
    void RunCommands();
    bool StartCommand(const ScriptCommand& c);  // false: the command waits
    bool Await(Pending kind);                   // always false: the command waits
    bool StartTap(const ScriptCommand& c);
    bool Screenshot(const ScriptCommand& c);
    bool FinishPending();  // false: still waiting
    void OnLogLine(std::string_view text);
    bool LogContains(const std::string& text) const;
    // expect-screen and expect-text: whether the state holds now; `seen` says what was found.
    bool StateHolds(const ScriptCommand& c, std::string& seen) const;
    std::string StateFailure(const ScriptCommand& c, const std::string& seen, bool ended) const;
    void Fail(const ScriptCommand& c, const std::string& message);
    void End();
    std::string Where(const ScriptCommand& c) const;
    std::string ExpectationFailure(const ScriptCommand& c, const std::string& why) const;

    World& world_;
    Script script_;
    size_t next_ = 0;
    Pending pending_ = Pending::None;
    double pendingSince_ = 0;  // real seconds (Time::realTime) when the wait began
    long long pendingFrame_ = 0;
    Vec2 tapAt_;  // pixels, y up: where the pending tap went down
    bool done_ = false;
    bool failed_ = false;
    std::string failure_;
    std::string shotsDir_;
    // The log is not kept whole (a long run logs without end): every line is matched on arrival
    // against the texts the script's expectations name, and only the last few are remembered
    // for failure messages.
    std::map<std::string, bool, std::less<>> expected_;  // expect-log text -> seen since the start
    std::deque<std::string> recentLines_;                // the last kLogLinesShown, cut short
    size_t linesLogged_ = 0;
    int sink_ = 0;
    int inputHook_ = 0;
    int frameEndHook_ = 0;
};

}  // namespace rd
