// The one executable: picks the platform backend and runs the game.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/run/options.h"
#include "engine/run/runner.h"
#include "engine/services/analytics.h"
#include "engine/ui/font.h"
#include "game/game.h"
#include "platform/native/analytics_sqlite.h"
#include "platform/native/prefs_ack.h"
#include "platform/native/prefs_sqlite.h"
#ifdef RD_NATIVE_MEDIA
#include "platform/native/native_app.h"
#endif

// The executable's folder: assets/ is linked there by the build, and a script's relative
// screenshots land there (inside the build folder, never in the folder the run started from).
static std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

int main(int argc, char** argv) {
    // Past a file size limit (ulimit -f) a write fails with EFBIG and the store's one-error path
    // runs, instead of the signal ending the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    rd::GameEntry entry = riderduel::MakeGameEntry();
    rd::RunOptions options;
    rd::ParseResult parsed = rd::ParseArgs(args, options, entry.flags);
    if (!parsed.ok) {
        std::fprintf(stderr, "riderduel: %s\n%s", parsed.error.c_str(),
                     rd::UsageText(entry.flags).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", rd::UsageText(entry.flags).c_str());
        return 0;
    }
    const std::string assetsRoot = options.assetsDir.empty()
                                       ? (ExecutableDir(argv[0]) / "assets").string()
                                       : options.assetsDir;
    if (options.shotsDir.empty()) options.shotsDir = ExecutableDir(argv[0]).string();
    // Everything read from outside is checked before the store is opened or created.
    std::string inputError;
    if (!rd::CheckRunInputs(options, assetsRoot, inputError)) {
        std::fprintf(stderr, "riderduel: %s\n", inputError.c_str());
        return 2;
    }
    if (!options.logPath.empty() && !rd::Log::SetFile(options.logPath)) {
        std::fprintf(stderr, "riderduel: cannot open the log file '%s'\n", options.logPath.c_str());
        return 2;
    }
    rd::Assets::SetRoot(assetsRoot);
    rd::Font::defaultPath = assetsRoot + "/fonts/DejaVuSans.ttf";

    std::unique_ptr<rd::PrefsBackend> store = rd::OpenRunStore(options.storePath);
    // The kill test (tools/game_kill) hears of every durable change.
    if (const char* fd = std::getenv("RD_PREFS_ACK_FD")) {
        // Only a pipe: a number naming another open file would have report lines written into it.
        struct stat st {};
        if (fstat(std::atoi(fd), &st) == 0 && S_ISFIFO(st.st_mode)) {
            store = rd::AcknowledgingStore(std::move(store), std::atoi(fd),
                                           std::getenv("RD_PREFS_ACK_STOP") != nullptr);
        } else {
            rd::Log::Warning("RD_PREFS_ACK_FD names no pipe; durable changes are not reported");
        }
    }
    rd::Prefs::SetBackend(std::move(store));
    // Closes the store on every way out of main, after the game has been torn down.
    struct StoreCloser {
        ~StoreCloser() { rd::Prefs::Close(); }
    } storeCloser;
    // Analytics go to their own file beside the store; its writer finishes on the way out.
    std::unique_ptr<rd::AnalyticsFile> analyticsFile = rd::OpenRunAnalytics(options.storePath);
    rd::Analytics::Get().SetCollectorFlag(options.collectorUrl);
    rd::Analytics::Get().SetSink(analyticsFile.get());
    struct AnalyticsCloser {
        ~AnalyticsCloser() { rd::Analytics::Get().SetSink(nullptr); }
    } analyticsCloser;

#ifdef RD_NATIVE_MEDIA
    if (!options.headless) return rd::RunWindowed(options, std::move(entry));
#else
    if (!options.headless) {
        std::printf("riderduel: built without the window backend; running the headless runner\n");
        options.headless = true;
    }
#endif
    if (!options.screenshotPath.empty())
        rd::Log::Warning("--screenshot needs a window; a --headless run writes no PNG");
    if (options.frames < 0 && options.scriptPath.empty()) options.frames = 600;
    rd::Runner runner(options, std::move(entry));
    return runner.RunHeadless();
}
