// Shows the rewards screens over a running duel scene, for pictures and for looking at them
// before the menus lead there: the game in duel mode plus keys that open the screens.
//
//   F5  the item store        F6  the chest screen (the level paid 300)        F7  close it
//   F8  log the longest frame since the last F5 or F6 (wall time; run without --dt)
//
//   SDL_VIDEODRIVER=offscreen build/release/rewards_shots --dt 0.0166667 --script S.rdscript
//   (the same flags as riderduel; --duel is implied)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/run/options.h"
#include "engine/run/runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/game.h"
#include "game/shared/app_value_controller.h"
#include "platform/native/native_app.h"
#include "platform/native/prefs_sqlite.h"

namespace {

using namespace rd;

class RewardsShowcase : public Component {
public:
    void Update() override {
        if (measuring_) {
            worst_ = std::max(worst_, Time::realDelta);
            ++frames_;
        }
        if (Input::GetKeyDown("f8"))
            Log::Info(Str("longest frame: ", worst_ * 1000, " ms of ", frames_, " frames"));
        if (Input::GetKeyDown("f5") || Input::GetKeyDown("f6")) {
            measuring_ = true;
            worst_ = 0;
            frames_ = 0;
        }
        if (Input::GetKeyDown("f5")) Show("UIPrefabs/UIStore");
        if (Input::GetKeyDown("f6")) {
            if (auto* avc = riderduel::AppValueController::Instance) avc->CurrentLevelWinCoin = 300;
            Show("UIPrefabs/UIChestReward");
        }
        if (Input::GetKeyDown("f7")) Close();
    }

private:
    void Close() {
        if (SceneObject* old = shown_.get()) {
            old->SetActivated(false);
            Destroy(old);
        }
    }
    void Show(const char* path) {
        Close();
        std::string error;
        auto asset = Assets::Load(path, &error);
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        if (!t) {
            Log::Error(Str("rewards_shots: ", path, ": ", error));
            return;
        }
        // The duel's own screen stays under the rewards screens otherwise; the menus would have
        // replaced it.
        if (SceneObject* duelScreen = world().Find("UIGamePlay")) duelScreen->SetActivated(false);
        shown_ = CreateInstance(*t);
        if (auto* canvas = shown_->GetComponent<Canvas>()) canvas->sortingOrder = 20;
    }
    Ref<SceneObject> shown_;
    bool measuring_ = false;
    float worst_ = 0;  // seconds
    int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    args.push_back("--duel");
    rd::GameEntry base = riderduel::MakeGameEntry();
    rd::RunOptions options;
    rd::ParseResult parsed = rd::ParseArgs(args, options, base.flags);
    if (!parsed.ok) {
        std::fprintf(stderr, "rewards_shots: %s\n", parsed.error.c_str());
        return 2;
    }
    std::filesystem::path root = std::filesystem::path(RD_SOURCE_DIR) / "assets";
    if (!options.assetsDir.empty()) root = options.assetsDir;
    rd::Assets::SetRoot(root.string());
    rd::Font::defaultPath = (root / "fonts/DejaVuSans.ttf").string();
    rd::Prefs::SetBackend(rd::OpenRunStore(options.storePath));
    struct StoreCloser {
        ~StoreCloser() { rd::Prefs::Close(); }
    } storeCloser;

    rd::GameEntry entry = base;
    entry.setup = [base](rd::World& world, const rd::RunOptions& o) {
        base.setup(world, o);
        rd::SceneSource scene = riderduel::GameScene(true);
        scene.build = [build = scene.build](rd::World& w) {
            bool ok = build(w);
            w.CreateObject("RewardsShowcase")->AddComponent<RewardsShowcase>();
            return ok;
        };
        world.scenes().Register(base.firstScene, scene);
    };
    return rd::RunWindowed(options, entry);
}
