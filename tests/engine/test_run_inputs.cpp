// What a run reads from outside is checked before the store opens: the assets root and the
// script, each refusal naming the flag, the path and what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/run/runner.h"

using namespace rd;
namespace fs = std::filesystem;

TEST(RunInputs, AssetsRootAndScriptAreCheckedNamingWhatIsWrong) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / Str("rd_run_inputs_", ::getpid());
    fs::create_directories(dir / "assets");
    // The temporary stream closes at the end of the statement, so the content is on disk before it
    // is checked.
    std::ofstream(dir / "plain.txt") << "not a folder";
    std::ofstream(dir / "good.rdscript") << "wait 0\nquit\n";
    std::ofstream(dir / "bad.rdscript") << "wait 0\nwait soon\n";
    const std::string assets = (dir / "assets").string();
    struct Case {
        const char* what;
        std::string assetsDir, script;
        // Only a fragment: it is searched for inside the full message.
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"a folder, no script", assets, "", ""},
        {"a folder and a good script", assets, (dir / "good.rdscript").string(), ""},
        {"a missing folder", (dir / "none").string(), "", "--assets: the folder '"},
        {"a file for a folder", (dir / "plain.txt").string(), "", "' is not a folder"},
        {"a missing script", assets, (dir / "none.rdscript").string(),
         "--script: " + (dir / "none.rdscript").string() + ": cannot read the script file"},
        {"a malformed script", assets, (dir / "bad.rdscript").string(), "bad.rdscript:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        options.assetsDir = c.assetsDir;
        options.scriptPath = c.script;
        std::string error;
        const bool ok = CheckRunInputs(options, c.assetsDir, error);
        EXPECT_EQ(ok, c.error.empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // Names no assets folder in the options, so the refusal has to blame the default root instead
    // of the --assets flag.
    RunOptions defaults;
    std::string error;
    EXPECT_FALSE(CheckRunInputs(defaults, (dir / "none").string(), error));
    EXPECT_NE(error.find("the default assets root"), std::string::npos) << error;
    // Reached even when checks above fail, because EXPECT does not leave the test.
    fs::remove_all(dir);
}
