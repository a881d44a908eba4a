// The generated screens: the committed layouts and pictures match tools/gen_ui.py, every screen
// component's references resolve, and every caption is big enough to read on a 360 x 640 phone
// and fits its box.
#include <algorithm>
#include <cstdlib>

#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

TEST(UiLayoutGenerator, CommittedLayoutsMatchTheGenerator) {
    std::string cmd = std::string("python3 ") + RD_SOURCE_DIR + "/tools/gen_ui.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_ui.py and commit its output";
}

// Names of the Ref fields (and Ref list entries) of a component that point at nothing.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

struct NullRefs {
    std::vector<std::string> names;
    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (IsRef<T>::value) {
            if (!value) names.push_back(name);
        } else if constexpr (std::is_same_v<T, std::vector<Ref<SceneObject>>>) {
            for (size_t i = 0; i < value.size(); ++i)
                if (!value[i]) names.push_back(Str(name, "[", i, "]"));
        }
    }
};

template <class T>
std::vector<std::string> Unresolved(SceneObject* screen) {
    NullRefs v;
    if (T* c = screen->GetComponent<T>()) c->fields(v);
    return v.names;
}

class UiLayouts : public testing::ScreensScene {
protected:
    // The rows whose layouts tools/gen_ui.py writes (the store and the chest screen come with the
    // store's content and its own checks).
    std::vector<UIPrefabs> GeneratedRows() {
        std::vector<UIPrefabs> rows;
        for (const UIPrefabs& row : ui().UIPrefab)
            if (row.UIPrefabNames != UIPrefabNames::UIStore &&
                row.UIPrefabNames != UIPrefabNames::UIChestReward)
                rows.push_back(row);
        return rows;
    }
    void SetUp() override {
        ScreensScene::SetUp();
        Boot();
    }
    // Opens `id` (screen or popup) and lays it out and draws it once.
    SceneObject* Show(const UIPrefabs& row) {
        const int id = static_cast<int>(row.UIPrefabNames);
        const bool popup = row.UIPrefabNames == UIPrefabNames::UIPopupSettings;
        popup ? ui().UIPopupCreatePrefabs(id) : ui().UICreatePrefabs(id);
        EXPECT_TRUE(Until([&] {
            return !ui().UIAnimationActive && !ui().UIPopupAnimationActive &&
                   (popup ? ui().CurrentPopup() : ui().CurrentScreen()) &&
                   (popup ? ui().CurrentPopup() : ui().CurrentScreen())->name ==
                       row.UIResourcesName;
        })) << row.UIResourcesName;
        Run(0.4f);
        world->System<UiSystem>().BuildDrawList();
        return popup ? ui().CurrentPopup() : ui().CurrentScreen();
    }
};

TEST_F(UiLayouts, EveryRowHasALayoutWhoseReferencesResolve) {
    ASSERT_EQ(ui().UIPrefab.size(), 7u);
    for (const UIPrefabs& row : ui().UIPrefab) ASSERT_TRUE(Show(row)) << row.UIResourcesName;
    for (const UIPrefabs& row : GeneratedRows()) {
        SceneObject* shown = Show(row);
        ASSERT_TRUE(shown) << row.UIResourcesName;
        EXPECT_TRUE(shown->GetComponent<UIAnimation>()) << row.UIResourcesName << " has no intro";
        // Every reference of the screen component names an object of the layout.
        std::vector<std::string> missing;
        for (auto list : {Unresolved<UIMainMenu>(shown), Unresolved<UIPopupSettings>(shown),
                          Unresolved<UILevelSuccess>(shown), Unresolved<UILevelFailed>(shown),
                          Unresolved<UIGamePlay>(shown)})
            missing.insert(missing.end(), list.begin(), list.end());
        EXPECT_TRUE(missing.empty())
            << row.UIResourcesName << ": " << missing.size() << " unresolved, first "
            << (missing.empty() ? "" : missing[0]);
    }
    EXPECT_FALSE(log.Contains(LogLevel::Error, "UIManager"));
}

TEST_F(UiLayouts, ButtonsAreBigEnoughToHitWithAThumb) {
    // At least 36 px each way on a 360 x 640 phone (72 canvas units).
    for (const UIPrefabs& row : GeneratedRows()) {
        SceneObject* shown = Show(row);
        ASSERT_TRUE(shown);
        for (Button* b : shown->FindAllInChildren<Button>(true)) {
            const Rect r = b->GetComponent<UiRect>()->rect();
            EXPECT_GE(std::min(r.width, r.height), 72.0f)
                << row.UIResourcesName << "/" << b->sceneObject()->name;
        }
    }
}

TEST_F(UiLayouts, CaptionsAreReadableOnASmallPhoneAndFitTheirBoxes) {
    // With the canvas scaled by height, a 360 x 640 screen shows 0.5 pixels per canvas unit.
    const float smallPhone = 640.0f / 1280.0f;
    for (const UIPrefabs& row : GeneratedRows()) {
        SceneObject* shown = Show(row);
        ASSERT_TRUE(shown);
        for (Text* t : shown->FindAllInChildren<Text>()) {
            if (t->text.empty()) continue;
            const std::string where = Str(row.UIResourcesName, "/", t->sceneObject()->name);
            EXPECT_GE(t->fontSizeUsed() * smallPhone, 14.0f) << where << " is too small";
            const UiRect* rt = t->GetComponent<UiRect>();
            Font* f = (t->fontStyle == FontStyle::Bold ? Font::Bold() : Font::Default()).get();
            ASSERT_TRUE(f);
            const float width = f->MeasureWidth(t->text, static_cast<float>(t->fontSizeUsed()));
            EXPECT_LE(width, rt->rect().width + 1) << where << " \"" << t->text << "\" overflows";
        }
    }
}

}  // namespace
}  // namespace riderduel
