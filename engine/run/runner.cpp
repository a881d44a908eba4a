#include "engine/run/runner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"

namespace rd {

bool CheckRunInputs(const RunOptions& options, const std::string& assetsRoot, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(assetsRoot, ec);
    const char* flag = options.assetsDir.empty() ? "the default assets root" : "--assets";
    if (!fs::exists(status)) {
        error = Str(flag, ": the folder '", assetsRoot, "' does not exist");
        return false;
    }
    if (!fs::is_directory(status)) {
        error = Str(flag, ": '", assetsRoot, "' is not a folder");
        return false;
    }
    fs::directory_iterator probe(assetsRoot, ec);
    if (ec) {
        error = Str(flag, ": the folder '", assetsRoot, "' cannot be read (", ec.message(), ")");
        return false;
    }
    if (options.scriptPath.empty()) return true;
    Script script;
    if (LoadScript(options.scriptPath, script, error)) return true;
    error = Str("--script: ", error);
    return false;
}

Runner::Runner(const RunOptions& options, GameEntry entry)
    : options_(options), entry_(std::move(entry)) {
    Application::Reset();
    // The whole script is read before anything runs: a malformed one means no run at all.
    Script script;
    std::string scriptError;
    const bool scripted = !options_.scriptPath.empty();
    if (scripted && !LoadScript(options_.scriptPath, script, scriptError)) {
        Log::Error(scriptError);
        Application::Quit(2);
    }
    if (options_.seed) Random::InitState(*options_.seed);
    world_ = std::make_unique<World>();
    if (options_.dt > 0) Time::fixedStep = static_cast<float>(options_.dt);
    ReadAssetsForTheClock();
    Screen::simulatedSafeArea = {};
    Screen::Set(options_.width, options_.height);  // the desktop's safe area is the whole window
    Rect safeArea;
    std::string error;
    if (!options_.safeArea.empty() &&
        ParseSafeArea(options_.safeArea, options_.width, options_.height, safeArea, error))
        Screen::SimulateSafeArea(safeArea, options_.width, options_.height);
    if (Application::quitRequested) return;
    // Made before the game so that its log, from the first line on, is seen by expectations.
    if (scripted) {
        script_ = std::make_unique<ScriptRunner>(*world_, std::move(script), options_.shotsDir);
        world_->System<ScriptResolvers>().findUiCentre = [](std::string_view path, Vec2& centre,
                                                            std::string& err) {
            return UiTapPoint(std::string(path), centre, err);
        };
    }
    if (entry_.setup) entry_.setup(*world_, options_);
    if (!entry_.firstScene.empty()) {
        world_->scenes().LoadScene(entry_.firstScene);
        // A load completes at the end of a frame; the first scene must already stand in the
        // first frame drawn, or that frame shows the bare sky before the game's own cover.
        world_->scenes().Tick();
    }
}

Runner::~Runner() {
    script_.reset();
    world_.reset();
}

void Runner::Frame(double realDt) {
    if (options_.dt > 0) realDt = options_.dt;
    world_->Step(static_cast<float>(realDt));
    ++framesRun_;
}

bool Runner::finished() const {
    if (Application::quitRequested) return true;
    return options_.frames >= 0 && framesRun_ >= options_.frames;
}

int Runner::RunHeadless() {
    if (options_.dt <= 0) options_.dt = 1.0 / 60.0;  // no clock to follow: a fixed 60 Hz step
    ReadAssetsForTheClock();
    auto start = std::chrono::steady_clock::now();
    while (!finished()) Frame(options_.dt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames run: %lld, wall time: %.3f s\n", framesRun_, wall);
    std::fflush(stdout);
    return Finish();
}

// A fixed step makes a run repeat frame for frame, so loads must not finish whenever a thread
// happens to: they are read on the frame after they are asked for. Real time keeps the worker.
void Runner::ReadAssetsForTheClock() {
    Assets::SetAsyncReads(options_.dt > 0 ? Assets::AsyncReads::OnNextFrame
                                          : Assets::AsyncReads::Worker);
}

int Runner::Finish() {
    if (script_) script_->OnRunEnd();
    return Application::exitCode;
}

}  // namespace rd
