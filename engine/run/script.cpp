/*
 * Turns a text script of input steps and expectations into commands and plays them against a
 * running world. Parsing makes one ScriptCommand from each line that is neither blank nor a
 * comment, and one bad line refuses the whole script. Playing is a state machine: next_ is the
 * current command and pending_ is what it still waits for. The input hook starts commands and
 * finishes the timed ones, the frame-end hook settles expectations, and a log sink records
 * matching lines from construction on. done_ stops further work, and OnRunEnd has to follow the
 * last frame to settle what was cut short.
 */
#include "engine/run/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"

namespace rd {

namespace {

// Floating-point slack when comparing the real clock with a due time, in seconds.
constexpr double kClockSlack = 1e-6;
// How many of the latest log lines a failed expectation shows.
constexpr size_t kLogLinesShown = 8;
// Script hooks run after the platform's own input and end-of-frame work.
constexpr int kHookOrder = 1000;
// Seconds and pixels past this are a mistake in the script (a wait of 11 days, a point far off
// any screen), not a value to run with.
constexpr double kMaxMagnitude = 1e6;
// Bytes of one remembered log line shown when an expectation fails.
constexpr size_t kShownLineBytes = 400;

// '\n' is left out because ParseScript has already cut the text at it. '\r' is included, so files
// with CRLF line ends lose it in Trim.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result points into the caller's text and is valid only as long as that text. Input that is
// all white space gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string> Split(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        // White space at the end of the input leaves i equal to start, and this test keeps that
        // from adding an empty word.
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// A plain decimal: [+-]digits[.digits][e[+-]digits], with a digit before or after the point.
// Hexadecimal, "inf", "nan" and locale forms ("1,5") are not numbers in a script.
bool IsDecimal(const std::string& s) {
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t whole = digits(), fraction = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Whatever the scan did not consume refuses the word: in "1,5" it stops at the comma with i =
    // 1 of 3, in "0x10" at the 'x' with i = 1 of 4.
    return i == s.size();
}

// The two failures are kept apart because SplitWithin takes a word that is not a number as part of
// the text, but reports one that is too large.
enum class NumberRead { Ok, NotANumber, TooLarge };

// `out` is written only when the result is Ok.
NumberRead ParseNumber(const std::string& s, float& out) {
    if (!IsDecimal(s)) return NumberRead::NotANumber;
    errno = 0;
    // strtod accepts more forms than a script may use, so IsDecimal has to run first. "1e999"
    // passes that test and becomes infinity here, which the next check refuses.
    double v = std::strtod(s.c_str(), nullptr);
    // An underflow reads as the nearest value (0); only magnitude is refused.
    if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude) return NumberRead::TooLarge;
    out = static_cast<float>(v);
    return NumberRead::Ok;
}

// Checks the words after a command. `rest` is a view into the script text, so whatever a command
// keeps must be copied out of it. The check that fails sets `error`, and ParseScript puts the file
// and line in front.
struct LineParser {
    std::string_view rest;          // the line after the command word, trimmed
    std::vector<std::string> args;  // `rest` split at white space
    std::string error;

    // `out` must have room for `count` values. The count is compared first, so args[i] exists in
    // the loop and extra words are refused: "press 10 20 30" reports 2 numbers needed, 3 arguments
    // got.
    bool Numbers(const char* usage, size_t count, float* out) {
        if (args.size() != count) {
            error = Str("'", usage, "' needs ", count, count == 1 ? " number" : " numbers",
                        ", got ", args.size(), args.size() == 1 ? " argument" : " arguments");
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            NumberRead read = ParseNumber(args[i], out[i]);
            if (read == NumberRead::NotANumber) {
                error = Str("'", args[i], "' is not a number (", usage, ")");
                return false;
            }
            if (read == NumberRead::TooLarge) {
                error =
                    Str("'", args[i], "' is too large (", usage, "; at most ", kMaxMagnitude, ")");
                return false;
            }
        }
        return true;
    }
    // Zero is accepted; a timed command of 0 seconds then lasts until the next frame.
    bool Seconds(const char* what, float s) {
        if (s >= 0) return true;
        error = Str(what, " needs seconds >= 0, got ", s);
        return false;
    }
    bool NoArguments(const char* word) {
        if (args.empty()) return true;
        error = Str("'", word, "' takes no arguments, got '", rest, "'");
        return false;
    }
    // Takes the rest of the line as one piece, so blanks inside a path, file name or log text
    // survive.
    bool Text(const char* usage, std::string& out) {
        if (rest.empty()) {
            error = Str("'", usage, "' needs its text");
            return false;
        }
        out = std::string(rest);
        return true;
    }
};

// `expect-log TEXT within S`: the last two words make the time limit when they read so.
bool SplitWithin(LineParser& p, ScriptCommand& c, const char* usage = "expect-log TEXT",
                 const char* within = "'expect-log ... within'") {
    // Three words are the least that hold a text, "within" and a number. "expect-log within 2" has
    // only two, so it looks for the text "within 2".
    if (p.args.size() < 3 || p.args[p.args.size() - 2] != "within") return p.Text(usage, c.text);
    float s = 0;
    NumberRead read = ParseNumber(p.args.back(), s);
    // "door within reach" ends in a word that is no number, so the whole of it is the text to look
    // for.
    if (read == NumberRead::NotANumber) return p.Text(usage, c.text);
    if (read == NumberRead::TooLarge) {
        p.error = Str("'", p.args.back(), "' is too large (", usage, " within S; at most ",
                      kMaxMagnitude, ")");
        return false;
    }
    if (!p.Seconds(within, s)) return false;
    // The last word is a number and cannot contain "within", so the last match is the keyword
    // itself, even when the text also has the word: "stay within range within 2" gives "stay
    // within range" and 2 seconds.
    std::string_view text = p.rest.substr(0, p.rest.rfind("within"));
    c.text = std::string(Trim(text));
    c.seconds = s;
    return true;
}

// Fills `c` from one line; on false, p.error says why and `c` may be half filled, so the caller
// must drop it.
bool ParseLine(std::string_view word, LineParser& p, ScriptCommand& c) {
    // Sized for drag, which takes the most numbers; a command with more needs a larger array.
    float n[5] = {};
    if (word == "wait") {
        c.op = ScriptOp::Wait;
        if (!p.Numbers("wait SECONDS", 1, n) || !p.Seconds("'wait'", n[0])) return false;
        c.seconds = n[0];
    } else if (word == "press" || word == "move") {
        c.op = word == "press" ? ScriptOp::Press : ScriptOp::Move;
        if (!p.Numbers(word == "press" ? "press X Y" : "move X Y", 2, n)) return false;
        c.from = {n[0], n[1]};
    } else if (word == "release") {
        c.op = ScriptOp::Release;
        return p.NoArguments("release");
    } else if (word == "drag") {
        c.op = ScriptOp::Drag;
        if (!p.Numbers("drag X1 Y1 X2 Y2 SECONDS", 5, n) || !p.Seconds("'drag'", n[4]))
            return false;
        c.from = {n[0], n[1]};
        c.to = {n[2], n[3]};
        c.seconds = n[4];
    } else if (word == "key") {
        c.op = ScriptOp::Key;
        if (!p.Text("key NAME", c.text)) return false;
        // Checked while parsing, so a misspelt key stops the script before the run rather than in
        // the middle of it.
        if (!IsKeyName(c.text)) {
            p.error = Str("unknown key name '", c.text, "' (known: ", KeyNamesHint(), ")");
            return false;
        }
    } else if (word == "tap") {
        c.op = ScriptOp::Tap;
        return p.Text("tap PATH", c.text);
    } else if (word == "expect-log") {
        c.op = ScriptOp::ExpectLog;
        return SplitWithin(p, c);
    } else if (word == "expect-screen") {
        c.op = ScriptOp::ExpectScreen;
        return SplitWithin(p, c, "expect-screen NAME", "'expect-screen ... within'");
    } else if (word == "expect-text") {
        c.op = ScriptOp::ExpectText;
        if (!SplitWithin(p, c, "expect-text PATH TEXT", "'expect-text ... within'")) return false;
        // At this point c.text holds path and text together, without the time limit. "HUD/Score 12
        // within 2" arrives as "HUD/Score 12"; the blank at index 9 splits it into the path
        // "HUD/Score" and the expected "12". A path therefore cannot contain a blank.
        size_t space = c.text.find_first_of(" \t");
        if (space == std::string::npos) {
            p.error = "'expect-text PATH TEXT' needs a path and the text";
            return false;
        }
        // Copied before the resize below cuts this part off c.text.
        c.expected = std::string(Trim(std::string_view(c.text).substr(space)));
        c.text.resize(space);
    } else if (word == "screenshot") {
        c.op = ScriptOp::Screenshot;
        return p.Text("screenshot FILE", c.text);
    } else if (word == "quit") {
        c.op = ScriptOp::Quit;
        return p.NoArguments("quit");
    } else {
        p.error = Str("unknown command '", word,
                      "' (known: wait, press, move, release, drag, key, tap, expect-log, "
                      "expect-screen, expect-text, screenshot, quit)");
        return false;
    }
    return true;
}

}  // namespace

// On success `out` holds the commands in file order. On failure it holds none, and `error` starts
// with the file and line.
bool ParseScript(std::string_view text, const std::string& file, Script& out, std::string& error) {
    out = Script{file, {}};
    // Some editors start UTF-8 files with a byte-order mark; it is not part of the first command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    // The loop ends because pos becomes size + 1 after the last line. For "quit\n", of size 5, the
    // second pass starts at pos 5, sees an empty line and leaves pos at 6.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = Trim(text.substr(pos, eol - pos));
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so the numbers match those an editor
        // shows.
        ++lineNo;
        // '#' starts a comment only as the first character of the trimmed line; further on it
        // belongs to the text.
        if (line.empty() || line.front() == '#') continue;
        size_t wordEnd = 0;
        while (wordEnd < line.size() && !IsSpace(line[wordEnd])) ++wordEnd;
        LineParser p;
        p.rest = Trim(line.substr(wordEnd));
        p.args = Split(p.rest);
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseLine(line.substr(0, wordEnd), p, c)) {
            error = Str(file, ":", lineNo, ": ", p.error);
            out.commands.clear();
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    // Only a regular file: a folder would read as an empty script, a device without end, and a
    // pipe once only (the script is read again when the run starts).
    std::error_code ec;
    // The error_code overload does not throw. A missing file passes both tests below and is
    // reported by the read instead.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        error = Str(path, ": is a folder, not a script file");
        return false;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error =
            Str(path, ": is not a regular file (a pipe or a device); scripts are read from files");
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFileBytes(path, kMaxScriptBytes, bytes, why)) {
        // This relies on the wording of ReadFileBytes's message; if that changes, an oversized
        // script is reported as unreadable.
        error = why.find("is larger than") != std::string::npos
                    ? Str(path, ": the script is larger than ", kMaxScriptBytes, " bytes")
                    : Str(path, ": cannot read the script file");
        return false;
    }
    return ParseScript(std::string(bytes.begin(), bytes.end()), path, out, error);
}

ScriptRunner::ScriptRunner(World& world, Script script, std::string shotsDir)
    : world_(world), script_(std::move(script)), shotsDir_(std::move(shotsDir)) {
    // Each text to look for gets its entry before the sink is added, so a line counts even when it
    // is logged long before its expect-log is reached. Equal texts share one entry.
    for (const ScriptCommand& c : script_.commands)
        if (c.op == ScriptOp::ExpectLog) expected_.emplace(c.text, false);
    sink_ = Log::AddSink([this](LogLevel, std::string_view text) { OnLogLine(text); });
    inputHook_ = world_.AddHook(
        Phase::Input, "Script", [this] { OnInput(); }, kHookOrder);
    frameEndHook_ = world_.AddHook(
        Phase::FrameEnd, "Script.Expect", [this] { OnFrameEnd(); }, kHookOrder);
}

// The sink and both hooks hold `this`, so they must be gone before the object is. The hooks are
// removed through world_, so the world has to outlive this object; Runner's destructor resets the
// script first for that reason.
ScriptRunner::~ScriptRunner() {
    Log::RemoveSink(sink_);
    world_.RemoveHook(inputHook_);
    world_.RemoveHook(frameEndHook_);
}

std::string ScriptRunner::Where(const ScriptCommand& c) const {
    return Str(script_.file, ":", c.line, ": ");
}

// A command that finishes here lets the next ones start in the same frame.
void ScriptRunner::OnInput() {
    if (done_) return;
    if (pending_ != Pending::None && !FinishPending()) return;
    RunCommands();
}

// Commands that need no waiting run one after another within a single frame: a press and a release
// with no wait between them are both fed in the same frame.
void ScriptRunner::RunCommands() {
    while (!done_ && pending_ == Pending::None && next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        // False means the command is waiting or the script is over. next_ then stays on this
        // command, because FinishPending and OnFrameEnd read it there and advance it themselves.
        if (!StartCommand(c)) return;
        ++next_;
    }
    // Reached when the last command needed no waiting or was just finished by FinishPending. A
    // script without commands ends here on its first frame.
    if (!done_ && pending_ == Pending::None && next_ >= script_.commands.size()) End();
}

// Returns false so that StartCommand can pass it on as "not finished yet".
bool ScriptRunner::Await(Pending kind) {
    pending_ = kind;
    pendingSince_ = Time::realTime;
    pendingFrame_ = Time::frame;
    return false;
}

// Returns true when the command is complete and RunCommands may go on, false when it waits, failed
// or quit.
bool ScriptRunner::StartCommand(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::Wait:
            return Await(Pending::Wait);
        case ScriptOp::Press:
            InputFeed::PointerDown(c.from);
            return true;
        case ScriptOp::Move:
            InputFeed::PointerMove(c.from);
            return true;
        case ScriptOp::Release:
            InputFeed::PointerUp(Input::mousePosition());
            return true;
        case ScriptOp::Drag:
            InputFeed::PointerDown(c.from);
            return Await(Pending::Drag);
        case ScriptOp::Key:
            InputFeed::KeyDown(c.text);
            return Await(Pending::KeyUp);
        case ScriptOp::Tap:
            return StartTap(c);
        case ScriptOp::ExpectLog:
            return Await(Pending::ExpectLog);
        case ScriptOp::ExpectScreen:
        case ScriptOp::ExpectText:
            return Await(Pending::ExpectState);
        case ScriptOp::Screenshot:
            return Screenshot(c);
        case ScriptOp::Quit:
            // Commands after a quit do not run, and OnRunEnd gives no warning about them because
            // done_ is set.
            done_ = true;
            Application::Quit(0);
            return false;
    }
    return true;
}

// The path is looked up when the command starts, not when the script is parsed, so it can name an
// object that earlier steps brought up.
bool ScriptRunner::StartTap(const ScriptCommand& c) {
    auto* resolvers = world_.FindSystem<ScriptResolvers>();
    if (!resolvers || !resolvers->findUiCentre) {
        Fail(c, Str("tap ", c.text, ": no UI is loaded that can find objects by path in this run"));
        return false;
    }
    Vec2 centre;
    std::string error;
    if (!resolvers->findUiCentre(c.text, centre, error)) {
        Fail(c, Str("tap ", c.text, ": ", error.empty() ? "no such UI object" : error));
        return false;
    }
    // Remembered so that the release goes to the pressed point even if the object moves before
    // then.
    tapAt_ = centre;
    InputFeed::PointerDown(centre);
    return Await(Pending::TapUp);
}

// A run without a renderer only logs a warning and goes on, so one script serves both headless and
// windowed runs. A writer that reports an error fails the script.
bool ScriptRunner::Screenshot(const ScriptCommand& c) {
    auto* resolvers = world_.FindSystem<ScriptResolvers>();
    if (!resolvers || !resolvers->writeScreenshot) {
        Log::Warning(Str(Where(c), "screenshot ", c.text,
                         " skipped: nothing renders in this run (headless)"));
        return true;
    }
    const bool relative = !c.text.empty() && c.text[0] != '/';
    // With shotsDir "out", "a.png" becomes "out/a.png", while "/tmp/a.png" stays as it is.
    const std::string path = relative && !shotsDir_.empty() ? shotsDir_ + "/" + c.text : c.text;
    std::string error;
    if (resolvers->writeScreenshot(path, error)) return true;
    Fail(c, Str("screenshot ", c.text, ": ", error.empty() ? "not written" : error));
    return false;
}

// Must be called only while a command is pending, since it reads the command at next_. Returns
// true once that command is finished and next_ has moved on.
bool ScriptRunner::FinishPending() {
    const ScriptCommand& c = script_.commands[next_];
    const double elapsed = Time::realTime - pendingSince_;
    const bool later = Time::frame > pendingFrame_;
    // Needing a later frame makes even "wait 0" last until the next one. The slack absorbs
    // rounding: 0.4999999 s elapsed of a 0.5 s wait counts as due instead of costing another
    // frame.
    const bool due = later && elapsed + kClockSlack >= c.seconds;
    switch (pending_) {
        case Pending::None:
            return true;
        case Pending::ExpectLog:
        case Pending::ExpectState:
            return false;  // decided at the end of a frame
        case Pending::Wait:
            if (!due) return false;
            break;
        case Pending::Drag:
            if (!later) return false;
            if (!due) {
                // A drag from (0, 0) to (100, 0) over 2 s is at (25, 0) after 0.5 s. A drag of 0
                // seconds is due on its first later frame, so it does not get to this division.
                InputFeed::PointerMove(
                    Vec2::Lerp(c.from, c.to, static_cast<float>(elapsed / c.seconds)));
                return false;
            }
            // Uses the end point itself, not an interpolated one, so a late frame cannot overshoot
            // it.
            InputFeed::PointerUp(c.to);
            break;
        case Pending::KeyUp:
            // Needs no time test: the key went down after this frame's FinishPending call, so the
            // earliest release is at the next input hook. The same holds for a tap.
            InputFeed::KeyUp(c.text);
            break;
        case Pending::TapUp:
            InputFeed::PointerUp(tapAt_);
            break;
    }
    pending_ = Pending::None;
    ++next_;
    return true;
}

// Matches are found in the full line; only the copy kept for messages is shortened. A text once
// seen stays seen.
void ScriptRunner::OnLogLine(std::string_view text) {
    ++linesLogged_;
    for (auto& [wanted, seen] : expected_)
        if (!seen && text.find(wanted) != std::string_view::npos) seen = true;
    // Drops the oldest line first, so the list holds at most kLogLinesShown lines.
    if (recentLines_.size() == kLogLinesShown) recentLines_.pop_front();
    std::string kept(text.substr(0, kShownLineBytes));
    if (text.size() > kShownLineBytes) kept += Str("... (", text.size(), " bytes)");
    recentLines_.push_back(std::move(kept));
}

// Answers only for texts the constructor registered; any other gives false, even if it was logged.
bool ScriptRunner::LogContains(const std::string& text) const {
    auto it = expected_.find(text);
    return it != expected_.end() && it->second;
}

// When the state does not hold, `seen` describes what was found instead, for StateFailure to
// quote.
bool ScriptRunner::StateHolds(const ScriptCommand& c, std::string& seen) const {
    auto* resolvers = world_.FindSystem<ScriptResolvers>();
    if (c.op == ScriptOp::ExpectText) {
        if (!resolvers || !resolvers->uiText) {
            seen = "this run has no UI that can read texts";
            return false;
        }
        std::string text, error;
        if (!resolvers->uiText(c.text, text, error)) {
            seen = error;
            return false;
        }
        seen = Str("it shows \"", text, "\"");
        // The whole text must be equal, unlike expect-log, where a part of the line is enough.
        return text == c.expected;
    }
    if (!resolvers || !resolvers->shownScreens) {
        seen = "this run has no screen manager";
        return false;
    }
    std::string names;
    for (const std::string& n : resolvers->shownScreens()) {
        // Several screens may be shown at once; one with this name is enough.
        if (n == c.text) return true;
        names += (names.empty() ? "" : ", ") + n;
    }
    seen = names.empty() ? "no screen is shown" : "the screens shown are " + names;
    return false;
}

std::string ScriptRunner::StateFailure(const ScriptCommand& c, const std::string& seen,
                                       bool ended) const {
    const bool text = c.op == ScriptOp::ExpectText;
    std::string expected = text ? Str("expected \"", c.text, "\" to show \"", c.expected, "\"")
                                : Str("expected the screen \"", c.text, "\"");
    if (c.seconds > 0) expected += Str(" within ", c.seconds, " s");
    return Str(text ? "expect-text" : "expect-screen", " failed",
               ended ? " (the run ended first)" : "", ": ", expected, ", but ", seen);
}

// Expectations are judged here, after the frame's work, so they can be met in the very frame they
// start. The commands that follow start at the next input hook.
void ScriptRunner::OnFrameEnd() {
    if (done_) return;
    if (pending_ == Pending::ExpectState) {
        const ScriptCommand& c = script_.commands[next_];
        std::string seen;
        if (StateHolds(c, seen)) {
            pending_ = Pending::None;
            ++next_;
            // Ends the run now, rather than at the next frame's input hook.
            if (next_ >= script_.commands.size()) End();
            return;
        }
        // The state is tested before the time, so one that becomes true in the last allowed frame
        // still passes. With 0 seconds the expectation gets a single look, at the end of the frame
        // it started in.
        if (Time::realTime - pendingSince_ + kClockSlack < c.seconds) return;
        Fail(c, StateFailure(c, seen, false));
        return;
    }
    if (pending_ != Pending::ExpectLog) return;
    const ScriptCommand& c = script_.commands[next_];
    if (LogContains(c.text)) {
        pending_ = Pending::None;
        ++next_;
        if (next_ >= script_.commands.size()) End();
        return;
    }
    if (Time::realTime - pendingSince_ + kClockSlack < c.seconds) return;
    Fail(c, ExpectationFailure(c, ""));
}

// `why` is inserted after "failed"; OnRunEnd uses it to say that the run ended first.
std::string ScriptRunner::ExpectationFailure(const ScriptCommand& c, const std::string& why) const {
    std::string expected = Str("expected a log line containing \"", c.text, "\"");
    if (c.seconds > 0) expected += Str(" within ", c.seconds, " s");
    std::string seen;
    if (linesLogged_ == 0) {
        seen = "nothing was logged since the run began";
    } else {
        seen = Str("none of the ", linesLogged_, linesLogged_ == 1 ? " line" : " lines",
                   " logged since the run began has it; last lines:");
        for (const std::string& line : recentLines_) seen += "\n    " + line;
    }
    return Str("expect-log failed", why, ": ", expected, ", but ", seen);
}

// The message quotes the very text an expect-log waited for, and logging it can reach OnLogLine.
// That cannot turn the failure into a pass, because done_ is set before the message is logged.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
    done_ = true;
    failed_ = true;
    failure_ = Where(c) + message;
    Log::Error(failure_);
    Application::Quit(1);
}

void ScriptRunner::End() {
    done_ = true;
    Application::Quit(0);
}

// Runner::Finish calls this before it reads the exit code, so a failure found here still counts. A
// second call does nothing, because done_ is set by then.
void ScriptRunner::OnRunEnd() {
    if (done_) return;
    done_ = true;
    if (next_ >= script_.commands.size()) return;
    const ScriptCommand& c = script_.commands[next_];
    // An expectation still waiting was not met by what the run logged: that is a failure, not
    // a pass, even though the frame budget rather than its time limit ended it.
    if (pending_ == Pending::ExpectLog && !LogContains(c.text)) {
        Fail(c, ExpectationFailure(c, " (the run ended first)"));
        return;
    }
    std::string seen;
    // The state gets one last look, as it may have changed since the last frame-end check.
    if (pending_ == Pending::ExpectState && !StateHolds(c, seen)) {
        Fail(c, StateFailure(c, seen, true));
        return;
    }
    // A wait, drag or other step cut short by the frame budget only warns and leaves the exit code
    // alone. So does an expectation that turns out to be met at this point.
    Log::Warning(Str(Where(c), "the run ended before the script did"));
}

}  // namespace rd
