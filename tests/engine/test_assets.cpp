// Assets: paths that escape the root are refused, files are found and typed, asynchronous loads
// complete on a later frame, and only unreferenced assets are released.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/data/assets.h"

using namespace rd;
namespace fs = std::filesystem;

namespace {

// Runs the static Assets interface against a small folder tree written for each test, with good,
// broken and missing files, and links that lead out of the root. Synchronous loads are checked at
// once; asynchronous ones need the world to step before their requests are done. The cache and the
// read mode outlive a test, so the fixture unloads assets at the end and tests that change the
// mode set it back. The asset handles a test keeps decide what UnloadUnused may release.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh assets root with a few files, and a secret file next to (outside) it.
class AssetsTest : public ::testing::Test {
protected:
    // The root is a subfolder of the base, so files placed directly in the base are real and
    // readable but outside it.
    void SetUp() override {
        base_ = fs::temp_directory_path() /
                ("rd_assets_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        root_ = base_ / "assets";
        WriteFile(root_ / "WeaponPrefabs" / "Sword.json", "{\"name\": \"Sword\"}");
        WriteFile(root_ / "Sound" / "UI" / "Click.wav", "RIFF....WAVE");
        // The list breaks off after a comma, so the parser meets the closing brace where it
        // expects a value. That brace is at offset 13 counted from zero, the first character of
        // the third line, which is the place the error tests look for.
        WriteFile(root_ / "Data" / "broken.json", "{\n  \"a\": [1,\n}");
        WriteFile(root_ / "notes.txt", "plain");
        WriteFile(base_ / "secret.json", "{\"password\": 1}");
        // Both links have harmless names inside the root, one to a file and one to a folder, so
        // refusing them takes more than a look at the path's text.
        fs::create_symlink(base_ / "secret.json", root_ / "link.json");
        fs::create_directory_symlink(base_, root_ / "up");
        Assets::SetRoot(root_.string());
    }
    void TearDown() override {
        // The cache is static and would carry this test's files into the next one.
        Assets::UnloadUnused();
        fs::remove_all(base_);
    }

    // Steps the world until the condition holds and returns the number of frames taken, 0 if it
    // held already. The short sleep gives the worker thread time to read. After 10000 frames it
    // gives up, so a load that never finishes ends in a failed check and not in a hang.
    template <class Pred>
    int StepUntil(Pred done) {
        int frames = 0;
        while (!done() && frames < 10000) {
            world_.Step(1 / 60.0f);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    fs::path base_, root_;
    World world_;
};

}  // namespace

TEST_F(AssetsTest, PathsThatEscapeTheRootAreRefused) {
    // Some of these are refused for their form alone: "./WeaponPrefabs/Sword" names a file that
    // exists within the root. "link" and "up/secret" are well formed, and it is where they lead
    // that rules them out.
    const char* refused[] = {
        "",     "../secret.json",        "WeaponPrefabs/../../secret", "/etc/passwd", "C:/x",
        "a//b", "./WeaponPrefabs/Sword", "WeaponPrefabs\\Sword",       "link",        "up/secret",
    };
    for (const char* path : refused) {
        Log::Capture log;
        std::string error;
        EXPECT_FALSE(Assets::Load(path, &error)) << path;
        EXPECT_NE(error.find("refused"), std::string::npos) << path << ": " << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << path;

        // The asynchronous way in must apply the same rules, and a refused request still
        // completes, with an error and no asset.
        auto req = Assets::LoadAsync(path);
        StepUntil([&] { return req->isDone(); });
        EXPECT_FALSE(req->asset()) << path;
        EXPECT_NE(req->error().find("refused"), std::string::npos) << path;
    }
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

TEST_F(AssetsTest, FindsFilesWithOrWithoutTheirExtensionAndTypesThem) {
    auto sword = Assets::Load("WeaponPrefabs/Sword");
    ASSERT_TRUE(sword);
    // The name was given without an extension; file() reports the one that was found.
    EXPECT_EQ(sword->file(), "WeaponPrefabs/Sword.json");
    EXPECT_EQ(sword->kind(), Asset::Kind::Json);
    EXPECT_EQ(sword->json().Find("name")->asString(), "Sword");
    EXPECT_EQ(Assets::Load("WeaponPrefabs/Sword"), sword);  // cached

    auto click = Assets::Load("Sound/UI/Click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->kind(), Asset::Kind::Bytes);
    // The content is not a playable sound. It comes back byte for byte because files of this kind
    // are not parsed, and json() is null for them.
    EXPECT_EQ(std::string(click->bytes().begin(), click->bytes().end()), "RIFF....WAVE");
    EXPECT_TRUE(click->json().isNull());

    auto notes = Assets::Load("notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->kind(), Asset::Kind::Bytes);
    EXPECT_FALSE(notes->AsTemplate());  // not a document: reported, no crash
}

TEST_F(AssetsTest, MissingFilesWarnAndMalformedDocumentsFailWithTheirPlace) {
    {
        Log::Capture log;
        // A missing file is a warning, while a malformed one below is an error; neither leaves
        // anything in the cache.
        EXPECT_FALSE(Assets::Load("WeaponPrefabs/Axe"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "asset 'WeaponPrefabs/Axe' not found"));
    }
    Log::Capture log;
    std::string error;
    EXPECT_FALSE(Assets::Load("Data/broken", &error));
    EXPECT_EQ(
        error,
        "Data/broken.json: line 3, column 1 (byte 13): unexpected character, expected a value");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/broken.json: line 3"));
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

TEST_F(AssetsTest, AsynchronousLoadsCompleteOnALaterFrame) {
    const long long asked = Time::frame;
    auto req = Assets::LoadAsync("WeaponPrefabs/Sword");
    // Long enough for the worker to have read so small a file, so that the next check tests the
    // rule and not a slow disk.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(req->isDone());  // never within the frame that asked, however fast the read
    EXPECT_EQ(req->progress(), 0.0f);
    int frames = StepUntil([&] { return req->isDone(); });
    EXPECT_GE(frames, 1);
    EXPECT_GT(Time::frame, asked);
    ASSERT_TRUE(req->asset()) << req->error();
    EXPECT_EQ(req->progress(), 1.0f);
    EXPECT_EQ(req->asset()->json().Find("name")->asString(), "Sword");
    // A synchronous load after the asynchronous one gives the same object, so both share one
    // cache.
    EXPECT_EQ(Assets::Load("WeaponPrefabs/Sword"), req->asset());

    // Already cached: still not done in the asking frame.
    auto again = Assets::LoadAsync("WeaponPrefabs/Sword");
    EXPECT_FALSE(again->isDone());
    // No file has to be read for a cached asset, so a single step is enough and StepUntil is not
    // needed.
    world_.Step(1 / 60.0f);
    EXPECT_TRUE(again->isDone());
    EXPECT_EQ(again->asset(), req->asset());

    auto broken = Assets::LoadAsync("Data/broken");
    StepUntil([&] { return broken->isDone(); });
    EXPECT_FALSE(broken->asset());
    EXPECT_NE(broken->error().find("Data/broken.json: line 3, column 1"), std::string::npos)
        << broken->error();
}

TEST_F(AssetsTest, UnloadUnusedReleasesOnlyWhatNothingHolds) {
    auto held = Assets::Load("WeaponPrefabs/Sword");
    // The returned handle is dropped at once, so the cache alone holds this asset and it is the
    // one released.
    Assets::Load("Sound/UI/Click");
    ASSERT_EQ(Assets::LoadedCount(), 2u);
    EXPECT_EQ(Assets::UnloadUnused(), 1);
    EXPECT_EQ(Assets::LoadedCount(), 1u);
    // The same object comes back, which shows that the held asset stayed in the cache and was not
    // read again.
    EXPECT_EQ(Assets::Load("WeaponPrefabs/Sword"), held);
    held.reset();
    EXPECT_EQ(Assets::UnloadUnused(), 1);
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

TEST_F(AssetsTest, ALinkSwappedInAfterTheCheckCannotLeadOutOfTheRoot) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& root, const fs::path& base)> swap;
    } cases[] = {
        {"the file becomes a link",
         [](const fs::path& root, const fs::path& base) {
             fs::remove(root / "WeaponPrefabs" / "Sword.json");
             fs::create_symlink(base / "secret.json", root / "WeaponPrefabs" / "Sword.json");
         }},
        {"its folder becomes a link",
         [](const fs::path& root, const fs::path& base) {
             // The other folder holds a file of the same name, so following the link would succeed
             // and give the wrong content; a plain "not found" cannot pass for a refusal.
             WriteFile(base / "elsewhere" / "Sword.json", "{\"password\": 2}");
             fs::remove_all(root / "WeaponPrefabs");
             fs::create_directory_symlink(base / "elsewhere", root / "WeaponPrefabs");
         }},
    };
    // In this mode the read happens during the next step, which puts the swap between request and
    // read every time. With the worker thread the order would be a matter of luck.
    Assets::SetAsyncReads(Assets::AsyncReads::OnNextFrame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the real folder and file for each case. remove_all deletes a link itself and
        // not what it points to, so the file outside the root survives the first case.
        fs::remove_all(root_ / "WeaponPrefabs");
        WriteFile(root_ / "WeaponPrefabs" / "Sword.json", "{\"name\": \"Sword\"}");
        // Leaves no cached Sword that could answer the request without touching the disk.
        Assets::UnloadUnused();
        auto req = Assets::LoadAsync("WeaponPrefabs/Sword");
        c.swap(root_, base_);
        Log::Capture log;
        world_.Step(1 / 60.0f);
        ASSERT_TRUE(req->isDone());
        EXPECT_FALSE(req->asset()) << "read through the swapped link";
        EXPECT_NE(req->error().find("refused"), std::string::npos) << req->error();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "WeaponPrefabs/Sword"));
    }
    Assets::SetAsyncReads(Assets::AsyncReads::Worker);
}

TEST_F(AssetsTest, ReadsOnTheNextFrameFinishExactlyOneFrameAfterTheRequest) {
    Assets::SetAsyncReads(Assets::AsyncReads::OnNextFrame);
    // A document, a raw file, a malformed document and a missing name: success and failure must
    // take the same single frame.
    const char* paths[] = {"WeaponPrefabs/Sword", "Sound/UI/Click", "Data/broken", "nowhere"};
    std::vector<std::shared_ptr<AssetRequest>> requests;
    for (const char* path : paths) requests.push_back(Assets::LoadAsync(path));
    for (auto& r : requests) EXPECT_FALSE(r->isDone()) << r->path();
    world_.Step(1 / 60.0f);
    for (auto& r : requests) EXPECT_TRUE(r->isDone()) << r->path();
    EXPECT_TRUE(requests[0]->asset());
    EXPECT_TRUE(requests[1]->asset());
    EXPECT_FALSE(requests[2]->asset());
    EXPECT_FALSE(requests[3]->asset());
    // The mode is static, so it is put back for the tests that follow.
    Assets::SetAsyncReads(Assets::AsyncReads::Worker);
}
