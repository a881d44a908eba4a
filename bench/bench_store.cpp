// Opening the item store: from the request to the first frame of its grid (the layout made from
// its template, the stored 3 x 12 dataset read, the first category's cells made with their
// pictures, laid out and turned into the UI draw list). The coin fly-in's frame while ten coins
// fly, for the frame budget it takes from the screens.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/register_game.h"
#include "game/rewards/store_pictures.h"
#include "game/rewards/ui_chest_reward.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/rewards/ui_store.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {
namespace {

using namespace rd;

std::string Root() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/assets";
}

// The designers' three categories, each grown to twelve items from its own pictures.
std::string TwelveEach(const Stores& designers) {
    Stores s = designers;
    for (Category& c : s.categories) {
        std::vector<Items> base = c.items;
        for (size_t i = 0; c.items.size() < 12; ++i) {
            Items extra = base[i % base.size()];
            extra.ItemName += "_" + std::to_string(i);
            extra.isSelected = false;
            c.items.push_back(extra);
        }
    }
    return WriteJson(s);
}

struct Scene {
    World world;
    std::shared_ptr<const Asset> layout;
    Scene() {
        static bool once = [] {
            RegisterGameComponents();
            return true;
        }();
        (void)once;
        Assets::SetRoot(Root());
        Font::defaultPath = Root() + "/fonts/DejaVuSans.ttf";
        Screen::Set(720, 1280);
        Prefs::SetBackend(nullptr);
        SceneObject* values = world.CreateObject("AppValueController");
        auto* avc = values->AddComponent<AppValueController>();
        avc->StabilSpendCoin = 500;
        layout = Assets::Load("UIPrefabs/UIStore");
        world.Step(1.0f / 60);
    }
};

void BM_StoreOpenToFirstGridFrame(benchmark::State& state) {
    Scene scene;
    const Template* t = scene.layout->AsTemplate();
    Stores designers;
    {
        SceneObject* probe = CreateInstance(*t);
        designers = probe->GetComponent<UIStore>()->storesSave;
        Destroy(probe);
        scene.world.Step(1.0f / 60);
    }
    const std::string document = TwelveEach(designers);
    UiSystem& ui = scene.world.System<UiSystem>();
    size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Prefs::SetString("UIStoreItems", document);
        state.ResumeTiming();
        SceneObject* store = CreateInstance(*t);
        scene.world.Step(1.0f / 60);  // Start: tabs wired, the first category's cells made
        ui.Layout();
        ui.BuildDrawList();
        benchmark::DoNotOptimize(ui.drawList().vertices.data());
        state.PauseTiming();
        cells = static_cast<size_t>(store->GetComponent<UIStore>()->ItemParent->childCount());
        store->SetActivated(false);
        Destroy(store);
        scene.world.Step(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_StoreOpenToFirstGridFrame)->Unit(benchmark::kMillisecond);

void BM_ChestCoinsFlyingFrame(benchmark::State& state) {
    Scene scene;
    AppValueController::Instance->CurrentLevelWinCoin = 300;
    auto asset = Assets::Load("UIPrefabs/UIChestReward");
    SceneObject* chest = CreateInstance(*asset->AsTemplate());
    scene.world.Step(1.0f / 60);
    UIChestReward* screen = chest->GetComponent<UIChestReward>();
    UiSystem& ui = scene.world.System<UiSystem>();
    int frames = 0;
    for (auto _ : state) {
        if (frames % 400 == 0) {
            state.PauseTiming();
            // Three chests open at once: thirty coins in flight for most of the next frames.
            for (int i = 0; i < 3; ++i)
                if (auto* coins = screen->ItemContentParent->GetChild(i)
                                      ->sceneObject()
                                      ->GetComponent<UICoinAnimation>())
                    coins->SetRewardButton();
            state.ResumeTiming();
        }
        scene.world.Step(1.0f / 60);
        ui.BuildDrawList();
        ++frames;
    }
}
BENCHMARK(BM_ChestCoinsFlyingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riderduel

BENCHMARK_MAIN();
