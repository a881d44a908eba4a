// riderduel-collector: the analytics backend. With no flags it keeps its events in
// events.sqlite3 in its data folder and serves on http://127.0.0.1:8787.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "collector/collector_server.h"

namespace {

// Turns the command line into server settings, opens the event store on one of two engines,
// settles which dashboard token hash is in force, and then serves until a signal arrives. Later
// steps depend on earlier ones: the token hash lives in the store, and the server is built from
// both the store and the hash. The signal handler only sets a flag, which the main thread polls
// before it stops the server. The exit status is 0 after a stop or the help text, 2 for a refused
// option or data folder, 1 after a caught exception.
const char* kUsage =
    "usage: riderduel-collector [options]\n"
    "  --host ADDR           address to serve on (default 127.0.0.1)\n"
    "  --port N              port (default 8787; 0: any free one, printed)\n"
    "  --data DIR            data folder (default $XDG_DATA_HOME/riderduel/collector)\n"
    "  --db URL              postgresql://... instead of the SQLite file in the data folder\n"
    "  --dashboard-token T   the dashboard's token (default: made at the first start, printed "
    "once)\n"
    "  --device-rate R       batches a second one device may send (default 20)\n"
    "  --device-burst B      batches one device may send at once (default 40)\n"
    "  --page DIR            also serve the web build from DIR under /play/\n";

// An unset, empty or relative XDG_DATA_HOME is passed over for HOME, and without HOME the current
// folder is the base. With only HOME=/home/u set, the result is
// /home/u/.local/share/riderduel/collector.
std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"))
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return (base / "riderduel" / "collector").string();
}

// volatile makes the loop in main read the flag afresh each time; sig_atomic_t is a type that a
// handler may write without a half-written value being seen.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

int Fail(const std::string& line) {
    std::cerr << "riderduel-collector: " << line << "\n";
    return 2;
}

// The whole text must be a number: for "80x" strtod stops at the x, so *end is not 0 and the
// result is false. NaN fails both range comparisons. `out` is written even on failure, so callers
// use it only after true.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    collector::ServerDesc desc;
    std::string dataDir = DefaultDataDir(), dbUrl, token;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Each option from here on takes a value, so a last argument with nothing after it is
        // refused before argv is read too far.
        if (i + 1 >= argc) return Fail("'" + a + "' needs a value (or is unknown; see --help)");
        std::string v = argv[++i];
        double n = 0;
        if (a == "--host")
            desc.host = v;
        else if (a == "--port") {
            // The range is checked first, so the cast to int fits. 80.5 passes the range but
            // becomes 80, differs from n and is refused.
            if (!ParseNumber(v, 0, 65535, n) || n != int(n))
                return Fail("--port needs a whole number from 0 to 65535, not '" + v + "'");
            desc.port = int(n);
        } else if (a == "--data")
            dataDir = v;
        else if (a == "--db") {
            if (!v.starts_with("postgresql://") && !v.starts_with("postgres://"))
                return Fail("--db needs a postgresql:// address");
            dbUrl = v;
        } else if (a == "--dashboard-token") {
            // This also rules out an empty token, so an empty `token` further down can only mean
            // that the option was not given.
            if (v.size() < 16) return Fail("--dashboard-token needs at least 16 characters");
            token = v;
        } else if (a == "--device-rate") {
            if (!ParseNumber(v, 0.01, 1e6, n)) return Fail("--device-rate needs a number > 0");
            desc.deviceRate = n;
        } else if (a == "--device-burst") {
            if (!ParseNumber(v, 1, 1e6, n)) return Fail("--device-burst needs a number >= 1");
            desc.deviceBurst = n;
        } else if (a == "--page")
            desc.pageDir = v;
        else
            return Fail("unknown option '" + a + "'");
    }

    std::unique_ptr<collector::EventStore> store;
    try {
        if (dbUrl.empty()) {
            // With an error_code, a failure comes back in ec instead of as an exception, so it
            // ends with status 2 and names the option. A folder that already exists is no error.
            std::error_code ec;
            std::filesystem::create_directories(dataDir, ec);
            if (ec)
                return Fail("--data: cannot make the folder '" + dataDir + "': " + ec.message());
            ::chmod(dataDir.c_str(), 0700);
            std::string path = (std::filesystem::path(dataDir) / "events.sqlite3").string();
            store = std::make_unique<collector::EventStore>(collector::OpenSqlite(path));
        } else {
            store = std::make_unique<collector::EventStore>(collector::OpenPostgres(dbUrl));
        }
        const char* kTokenSetting = "dashboard_token_sha256";
        // A token given by option replaces the stored hash at each start; without one, a stored
        // hash stays in force and a new token is made only when there is none.
        if (!token.empty()) {
            store->SetSetting(kTokenSetting, collector::TokenHash(token));
        } else if (store->Setting(kTokenSetting).empty()) {
            token = collector::NewToken();
            // Saved before it is printed: if the write throws, no token is shown that the database
            // does not know.
            store->SetSetting(kTokenSetting, collector::TokenHash(token));
            std::cout << "riderduel-collector: dashboard token " << token
                      << " (shown this once; the database keeps only its hash)\n";
        }
        std::string hash = store->Setting(kTokenSetting);
        collector::CollectorServer server(*store, hash, desc);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Writing to a connection the other side has closed raises SIGPIPE, which would end the
        // process by default; ignored, the write fails with an error instead.
        std::signal(SIGPIPE, SIG_IGN);
        // Binding first so the line below is only printed once the port is really taken.
        server.Start();
        std::cout << "riderduel-collector: serving on http://" << desc.host << ":" << server.port()
                  << " (" << store->engine() << (dbUrl.empty() ? " in " + dataDir : "") << ")"
                  << std::endl;
        // A signal between a check and a pause() would be missed: look a few times a second.
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const collector::SqlError& e) {
        std::cerr << "riderduel-collector: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "riderduel-collector: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
