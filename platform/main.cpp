// The one executable: picks the platform backend and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/run/options.h"
#include "engine/run/runner.h"
#include "game/game.h"
#ifdef RD_NATIVE_MEDIA
#include "platform/native/native_app.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rd::RunOptions options;
    rd::ParseResult parsed = rd::ParseArgs(args, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "riderduel: %s\n%s", parsed.error.c_str(), rd::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", rd::UsageText().c_str());
        return 0;
    }
    if (!options.logPath.empty() && !rd::Log::SetFile(options.logPath)) {
        std::fprintf(stderr, "riderduel: cannot open the log file '%s'\n", options.logPath.c_str());
        return 2;
    }
#ifdef RD_NATIVE_MEDIA
    if (!options.headless) return rd::RunWindowed(options, riderduel::MakeGameEntry());
#else
    if (!options.headless) {
        std::printf("riderduel: built without the window backend; running the headless runner\n");
        options.headless = true;
    }
#endif
    if (!options.screenshotPath.empty())
        rd::Log::Warning("--screenshot needs a window; a --headless run writes no PNG");
    if (options.frames < 0 && options.scriptPath.empty()) options.frames = 600;
    rd::Runner runner(options, riderduel::MakeGameEntry());
    return runner.RunHeadless();
}
