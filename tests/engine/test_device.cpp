// Device facts: which links may be opened, locale names, the kept device id, SDL key names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "platform/native/native_device.h"
#include "platform/native/sdl_input.h"

namespace rd {
namespace {

TEST(OpenUrl, OnlyPlainHttpAndHttpsLinksPass) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/privacy?lang=en#top", true},
        {"HTTPS://Example.COM/Terms", true},
        {"https://user@example.com:8080/a%20b", true},
        {"https://example.com/a(b)'c'!$&*+,;=~", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path-only", false},
        {"https://:443/", false},
        {"https://example.com/ space", false},
        {"https://example.com/\nsecond line", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/`id`", false},
        {"https://example.com/<script>", false},
        {"https://example.com/back\\slash", false},
        {" https://example.com", false},
        {"--help https://example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
    // The 20 characters of prefix and 3000 letters make 3020. Prefix and letters are all
    // acceptable by themselves, so length is the only ground for refusal.
    EXPECT_FALSE(IsOpenableUrl("https://example.com/" + std::string(3000, 'a'))) << "over-long";
}

// The opener is shared state behind static calls and the lambda refers to a local vector, so the
// test has to take it out again before it returns.
TEST(OpenUrl, AcceptedLinksGoToTheOpenerAndRefusedOnesAreWarnedAbout) {
    std::vector<std::string> opened;
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Log::Capture log;
    EXPECT_TRUE(Device::OpenURL("https://example.com/store"));
    EXPECT_FALSE(Device::OpenURL("file:///home/user/.ssh/id_rsa"));
    EXPECT_FALSE(Device::OpenURL("https://x.com/\x1b[2J"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/store"});
    // One warning for each of the two refused links and none for the accepted one. The count is
    // read before the refusal further down adds its own.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "file:///home/user/.ssh/id_rsa"));
    EXPECT_FALSE(log.Contains("\x1b")) << "control characters never reach the log";

    // With no opener set, a link that passes the check still returns false, and the warning names
    // that reason.
    Device::SetUrlOpener(nullptr);
    EXPECT_FALSE(Device::OpenURL("https://example.com/"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot open links"));
}

// The language part alone decides: what follows '_', '-', '.' or '@' drops away and case is
// ignored, so "de_DE@euro" gives German and "RU" Russian. "C" and "POSIX" count as English, while
// an unrecognised code or an empty string gives "Unknown".
TEST(DeviceFacts, LocalesMapToEnglishLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"tr_TR.UTF-8", "Turkish"}, {"pt-BR", "Portuguese"}, {"es", "Spanish"},
        {"de_DE@euro", "German"},   {"RU", "Russian"},       {"fr_CA", "French"},
        {"en_GB.UTF-8", "English"}, {"C", "English"},        {"POSIX", "English"},
        {"C.UTF-8", "English"},     {"xx_YY", "Unknown"},    {"", "Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

// Gives each test a folder named by seed and test name, so the tests do not meet in one place.
// SetUp clears the path but does not create it; a test that writes there first has to call
// create_directories.
class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("rd-device-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run of the same name may have left, since an old id would change
        // the result. A missing path is no error for remove_all.
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// Neither the fixture's folder nor the two levels below it exist yet, so the first load has to
// make the whole path.
TEST_F(DeviceIdTest, IsMadeOnceAndKept) {
    std::string folder = (folder_ / "nested" / "riderduel").string();
    std::string first = LoadOrCreateDeviceId(folder);
    EXPECT_TRUE(IsDeviceId(first)) << first;
    EXPECT_EQ(LoadOrCreateDeviceId(folder), first);
    // A fresh id must differ; otherwise a generator that returned a constant would pass the
    // equality check above.
    EXPECT_NE(NewDeviceId(), first);
    EXPECT_FALSE(std::filesystem::exists(folder + "/device-id.tmp"));
}

TEST_F(DeviceIdTest, ACorruptFileIsReplacedWithAWarning) {
    std::filesystem::create_directories(folder_);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load reads it.
    std::ofstream(folder_ / "device-id") << "not an id\n";
    Log::Capture log;
    std::string id = LoadOrCreateDeviceId(folder_.string());
    EXPECT_TRUE(IsDeviceId(id));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not a device id"));
    // The same id again shows that the replacement was kept and not just returned once.
    EXPECT_EQ(LoadOrCreateDeviceId(folder_.string()), id);
}

TEST_F(DeviceIdTest, AnUnusableFolderStillGivesAnIdForThisRun) {
    std::filesystem::create_directories(folder_);
    // A regular file where a folder is needed makes creation fail whatever rights the test runs
    // with.
    std::ofstream(folder_ / "file") << "x";
    Log::Capture log;
    std::string id = LoadOrCreateDeviceId((folder_ / "file" / "below").string());
    EXPECT_TRUE(IsDeviceId(id));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "for this run only"));
}

TEST_F(DeviceIdTest, LinksReachXdgOpenAsOneUntouchedArgument) {
    // A stand-in xdg-open on the PATH writes down the arguments it was given.
    std::filesystem::create_directories(folder_);
    const std::filesystem::path script = folder_ / "xdg-open";
    const std::filesystem::path record = folder_ / "args";
    // printf repeats its format for each argument, so the record holds the argument count and then
    // each argument, all followed by '|'. The rename at the end makes the record appear complete,
    // so the polling loop cannot read half of it.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record.string()
                          << ".tmp\"\nmv \"" << record.string() << ".tmp\" \"" << record.string()
                          << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    std::string keep = path ? path : "";
    setenv("PATH", (folder_.string() + ":" + keep).c_str(), 1);
    // A shell would split this at '&' and ';', strip the quotes and run $(id).
    const std::string url = "https://example.com/a?b=1&c='x';$(id)";
    EXPECT_TRUE(LaunchBrowser(url));
    setenv("PATH", keep.c_str(), 1);
    // The script may still be running when LaunchBrowser returns, so this waits up to 500 times 10
    // ms, 5 seconds. Without a record the line read below is empty and the comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string args;
    std::getline(std::ifstream(record), args);
    EXPECT_EQ(args, "1|" + url + "|");
}

TEST(DeviceFacts, DataFolderFollowsXdgThenHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers getenv returned. Afterwards the pointers
    // serve only to tell an unset variable from an empty one.
    std::string keepXdg = xdg ? xdg : "", keepHome = home ? home : "";
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(UserDataFolder(), "/data/xdg/riderduel");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(UserDataFolder(), "/home/player/.local/share/riderduel");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), "/home/player/.local/share/riderduel");
    // A variable that was unset is removed again, not left behind as an empty string.
    xdg ? setenv("XDG_DATA_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

// Modifier names keep their side and a space, as in "left ctrl"; Caps Lock yields an empty string.
TEST(SdlKeys, MapToTheInputModulesLowerCaseNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_0, "0"},
        {SDLK_9, "9"},
        {SDLK_F1, "f1"},
        {SDLK_F12, "f12"},
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_LEFT, "left"},
        {SDLK_LCTRL, "left ctrl"},
        {SDLK_RSHIFT, "right shift"},
        {SDLK_CAPSLOCK, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << c.name;
}

}  // namespace
}  // namespace rd
