#pragma once
// The rewards screens from the shipped layouts and content: a headless world with the game's
// assets, a stored-values manager with known coins and price, and pointer taps through the UI.
#include <functional>
#include <vector>

#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/rewards/store_pictures.h"
#include "game/shared/app_value_controller.h"
#include "game_fixture.h"

namespace riderduel::testing {

class RewardsScene : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        rd::Assets::SetRoot(RD_SOURCE_DIR "/assets");
        rd::Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        rd::Screen::Set(720, 1280);
        ResetStorePictures();
        world->AddHook(rd::Phase::Input, "test.feed", [this] {
            auto events = std::move(pending);
            pending.clear();
            for (auto& e : events) e();
        });
        values = Values();
    }

    // A fresh stored-values manager (a restart): coins and price from the store when stored.
    AppValueController* Values(int money = 1000, int price = 250) {
        rd::SceneObject* go = Build(R"({"name": "AppValueController", "components": [
            {"type": "AppValueController"}]})");
        AppValueController* v = go ? go->GetComponent<AppValueController>() : nullptr;
        if (!v) return nullptr;
        if (!rd::Prefs::HasKey("MONEY")) rd::Prefs::SetInt("MONEY", money);
        v->StabilSpendCoin = price;
        return v;
    }
    // The coins live in the store only: the stored-values manager reads them from there.
    void SetMoney(int money) { rd::Prefs::SetInt("MONEY", money); }

    template <class Screen>
    Screen* Open(const char* path) {
        auto asset = rd::Assets::Load(path);
        const rd::Template* t = asset ? asset->AsTemplate() : nullptr;
        EXPECT_TRUE(t) << path;
        if (!t) return nullptr;
        return rd::CreateInstance(*t)->GetComponent<Screen>();
    }

    void Tap(rd::SceneObject* control) {
        ASSERT_TRUE(control);
        rd::UiSystem& ui = world->System<rd::UiSystem>();
        ui.Layout();
        rd::Vec2 at = control->GetComponent<rd::UiRect>()->worldCenter();
        pending.push_back([at] { rd::InputFeed::PointerDown(at); });
        Frames(1);
        pending.push_back([at] { rd::InputFeed::PointerUp(at); });
        Frames(1);
    }
    // Takes a screen away as the screen manager does: inactive at once, gone at the frame's end.
    void Close(rd::SceneObject* screen) {
        screen->SetActivated(false);
        rd::Destroy(screen);
        Frames(1);
    }
    static rd::SceneObject* Find(rd::Component* screen, const char* path) {
        rd::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
        return t ? t->sceneObject() : nullptr;
    }

    AppValueController* values = nullptr;
    std::vector<std::function<void()>> pending;
};

}  // namespace riderduel::testing
