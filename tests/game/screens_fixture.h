#pragma once
// The game scene as `--menu` builds it: the real manager templates (the screen manager last),
// the real layouts and riders, a memory store unless a test opens a store file. The pointer is
// fed through the real input path.
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/ui.h"
#include "game/app/menu_director.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/shared/screen_requests.h"
#include "game/ui/screens.h"
#include "game_fixture.h"
#include "platform/native/prefs_sqlite.h"

namespace riderduel::testing {

class ScreensScene : public GameWorld {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        rd::Assets::SetRoot(RD_SOURCE_DIR "/assets");
        rd::Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        rd::Screen::Set(720, 1280);
        GameWorld::SetUp();
        // A video service that is ready a few frames after start-up; tests end videos themselves.
        rd::RewardedVideo::Get().Reset();
        rd::RewardedVideoDesc ads;
        ads.initSeconds = 0.05f;
        ads.loadSeconds = 0.05f;
        rd::RewardedVideo::Get().Configure(ads);
        storeFile =
            std::filesystem::temp_directory_path() /
            rd::Str("rd_screens_", ::getpid(), "_",
                    ::testing::UnitTest::GetInstance()->current_test_info()->line(), ".sqlite3");
        RemoveStore();
    }
    void TearDown() override {
        rd::RewardedVideo::Get().Reset();
        world.reset();
        ScreenRequests::Set(nullptr);
        GameWorld::TearDown();
        RemoveStore();
    }
    void RemoveStore() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(storeFile.string() + suffix, ec);
    }
    // Replaces the memory store with the store file (kept across worlds of one test).
    void UseStoreFile() {
        rd::Prefs::SetBackend(rd::SqlitePrefsBackend::Open({storeFile.string()}));
    }
    // A new world on the same store, as a second run of the game would start.
    void Restart() {
        rd::RewardedVideo::Get().Reset();
        world.reset();
        ScreenRequests::Set(nullptr);
        rd::Prefs::Close();
        UseStoreFile();
        rd::Time::Reset();
        world = std::make_unique<rd::World>();
        Boot();
    }
    // Loads the game scene with the menu director and waits for the main menu.
    void Boot() {
        world->AddHook(rd::Phase::Input, "test.feed", [this] {
            auto events = std::move(pending);
            pending.clear();
            for (auto& e : events) e();
        });
        world->scenes().Register("Game", MenuScene());
        world->scenes().LoadScene("Game");
        ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }))
            << "the main menu never showed";
        // Past the menu's intro and the transition's last frame.
        Run(0.4f);
    }

    UIManager& ui() { return *UIManager::Instance; }
    // The screen of type T in the screen or popup holder, active, not being destroyed.
    template <class T>
    static T* Shown() {
        UIManager* m = UIManager::Instance;
        if (!m) return nullptr;
        for (rd::Transform* holder :
             {m->UIPrefabCreateTransform.get(), m->UIPopupPrefabCreateTransform.get()}) {
            if (!holder) continue;
            for (rd::Transform* child : holder->children()) {
                rd::SceneObject* go = child->sceneObject();
                if (go->destroyRequested() || !go->activated()) continue;
                if (T* t = go->GetComponent<T>()) return t;
            }
        }
        return nullptr;
    }
    // Steps frames until `done` or `realSeconds` of wall time (layouts load on a worker thread).
    bool Until(const std::function<bool()>& done, double realSeconds = 20) {
        return FramesUntil(done, realSeconds);
    }
    void Tap(rd::SceneObject* control) {
        ASSERT_TRUE(control);
        world->System<rd::UiSystem>().Layout();
        rd::Vec2 at = control->GetComponent<rd::UiRect>()->worldCenter();
        pending.push_back([at] { rd::InputFeed::PointerDown(at); });
        Frames(1);
        pending.push_back([at] { rd::InputFeed::PointerUp(at); });
        Frames(1);
    }
    rd::SceneObject* Child(rd::Component* screen, const char* path) {
        rd::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
        EXPECT_TRUE(t) << "no " << path;
        return t ? t->sceneObject() : nullptr;
    }
    // Opens a screen through the screen manager and waits for it.
    template <class T>
    T* Open(UIPrefabNames id) {
        ui().UICreatePrefabs(static_cast<int>(id));
        EXPECT_TRUE(Until([this] { return !ui().UIAnimationActive && Shown<T>() != nullptr; }));
        return Shown<T>();
    }
    UIPopupSettings* OpenSettings() {
        ui().UIPopupCreatePrefabs(static_cast<int>(UIPrefabNames::UIPopupSettings));
        EXPECT_TRUE(Until([] { return Shown<UIPopupSettings>() != nullptr; }));
        Run(0.35f);  // past its intro
        return Shown<UIPopupSettings>();
    }
    // Taps a rewarded-video button and ends the video shown: watched to the end, or closed.
    void WatchVideo(rd::SceneObject* button, bool toTheEnd = true) {
        Tap(button);
        ASSERT_TRUE(rd::RewardedVideo::Get().isShowing()) << "no video came up";
        toTheEnd ? rd::RewardedVideo::Get().WatchToEnd() : rd::RewardedVideo::Get().Close();
        Frames(1);
    }
    int Riders() {
        return static_cast<int>(world->FindObjectsOfType<PlayerController>().size() +
                                world->FindObjectsOfType<AICharacterController>().size());
    }

    std::filesystem::path storeFile;
    std::vector<std::function<void()>> pending;
};

}  // namespace riderduel::testing
