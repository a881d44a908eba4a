// The page's entry: reads the address's options, opens the browser's store and starts the game
// on the page's canvas. main() returns at once; the browser runs each frame from then on.
#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/run/options.h"
#include "engine/run/runner.h"
#include "engine/ui/font.h"
#include "game/game.h"
#include "platform/web/prefs_web.h"
#include "platform/web/web_app.h"
#include "platform/web/web_device.h"
#include "platform/web/web_options.h"
#include "platform/web/web_page.h"

// clang-format off
EM_JS(void, rd_console, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level === 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.log(line);
});
// clang-format on

namespace {

// Where the packed assets lie in the page's file system (the build packs assets/ there).
constexpr const char* kAssetsRoot = "/assets";

void LogToConsole() {
    rd::Log::SetConsole(false);
    rd::Log::AddSink([](rd::LogLevel level, std::string_view text) {
        static const char* kPrefix[] = {"[info] ", "[warning] ", "[error] "};
        int l = static_cast<int>(level);
        std::string line = kPrefix[l] + std::string(text);
        rd_console(l, line.c_str());
        rd::web::RecordLog(rd::Time::frame, l, std::string(text));
    });
}

}  // namespace

int main() {
    LogToConsole();
    rd::GameEntry entry = riderduel::MakeGameEntry();
    rd::web::QueryArgs query = rd::web::QueryToArgs(rd::web::PageQuery(), entry.flags);
    rd::RunOptions options;
    rd::ParseResult parsed;
    if (query.error.empty()) parsed = rd::ParseArgs(query.args, options, entry.flags);
    const std::string error = !query.error.empty() ? query.error : parsed.error;
    if (!error.empty()) {
        rd::Log::Error("riderduel: " + error);
        rd::web::ShowFatal("This address cannot start the game", error);
        return 0;
    }
    for (const std::string& name : query.ignored)
        rd::Log::Warning("the address parameter '" + name + "' is not one the game takes; ignored");

    std::string inputError;
    if (!rd::CheckRunInputs(options, kAssetsRoot, inputError)) {
        rd::Log::Error("riderduel: " + inputError);
        rd::web::ShowFatal("The game's files are incomplete", inputError);
        return 0;
    }
    rd::Assets::SetRoot(kAssetsRoot);
    rd::Font::defaultPath = std::string(kAssetsRoot) + "/fonts/DejaVuSans.ttf";
    rd::Prefs::SetBackend(rd::web::OpenPageStore(rd::web::ShowNotice));
    rd::web::InitWebDeviceFacts();
    rd::web::StartPageGame(options, std::move(entry));
    return 0;
}
