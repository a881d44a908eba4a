// Every screen laid out on screens from a 4:3 tablet to a 21:9 phone. The canvas keeps the
// reference height (1280 units), so its width runs from 960 units (3:4) down to 549 (21:9); the
// long phones have a notch and a gesture bar. On each: nothing the player reads or taps leaves the
// safe area, no caption is drawn over another or hidden under a picture drawn after it, captions
// fit their boxes and stay readable. Also: a notch that appears after the menu is honoured.
#include <algorithm>
#include <map>

#include "app_start_fixture.h"
#include "engine/ui/grid_layout.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_loading.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

struct Ratio {
    const char* name;
    int w, h;
    // The safe area as insets, fractions of the height (a notch on top, a gesture bar below).
    float top, bottom;
    // The narrowest device of this shape, pixels wide: captions must be 14 px there.
    float narrowestPx;
};

const Ratio kRatios[] = {
    {"3:4", 960, 1280, 0, 0, 768},
    {"9:16", 720, 1280, 0, 0, 360},
    {"19.5:9", 780, 1688, 0.05f, 0.025f, 360},
    {"20:9", 720, 1600, 0.05f, 0.025f, 360},
    {"21:9", 720, 1680, 0.055f, 0.025f, 360},
};

bool Overlap(const Rect& a, const Rect& b, float slack) {
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
           a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string PathOf(const SceneObject* go, const SceneObject* root) {
    std::string p = go->name;
    for (Transform* t = go->transform()->parent(); t && t->sceneObject() != root; t = t->parent())
        p = t->sceneObject()->name + "/" + p;
    return p;
}

// Where the glyphs of `t` lie on the screen (pixels): its measured lines placed in its box by its
// alignment, the cap height of each line rather than the font's line gap.
Rect InkRect(const Text& t) {
    const UiRect* rt = t.GetComponent<UiRect>();
    const Rect local = rt->rect();
    const Rect world = rt->worldRect();
    const float scale = local.width > 0 ? world.width / local.width : 1;
    Font* f = (t.fontStyle == FontStyle::Bold ? Font::Bold() : Font::Default()).get();
    const float size = static_cast<float>(t.fontSizeUsed());
    float w = 0;
    std::vector<std::string> lines = t.lastLines();
    if (lines.empty()) lines.push_back(t.text);
    for (const std::string& l : lines) w = std::max(w, f->MeasureWidth(l, size));
    const float h = size * (0.75f + 1.15f * static_cast<float>(lines.size() - 1));
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3, row = a / 3;
    const float x = column == 0 ? 0 : column == 1 ? (local.width - w) / 2 : local.width - w;
    const float y = row == 0 ? local.height - h : row == 1 ? (local.height - h) / 2 : 0;
    return {world.x + x * scale, world.y + y * scale, w * scale, h * scale};
}

class ScreenFit : public testing::ScreensScene {
protected:
    void SetUp() override {
        ScreensScene::SetUp();
        Screen::simulatedSafeArea = {};
        Boot();
    }
    void TearDown() override {
        Screen::simulatedSafeArea = {};
        Screen::Set(720, 1280);
        ScreensScene::TearDown();
    }
    void Use(const Ratio& r) {
        Screen::simulatedSafeArea = {0, r.bottom, 1, 1 - r.top - r.bottom};
        Screen::Set(r.w, r.h);
        Frames(2);
    }
    SceneObject* Show(const UIPrefabs& row) {
        const bool popup = row.UIPrefabNames == UIPrefabNames::UIPopupSettings;
        const int id = static_cast<int>(row.UIPrefabNames);
        popup ? ui().UIPopupCreatePrefabs(id) : ui().UICreatePrefabs(id);
        auto current = [&] { return popup ? ui().CurrentPopup() : ui().CurrentScreen(); };
        EXPECT_TRUE(Until([&] {
            return !ui().UIAnimationActive && !ui().UIPopupAnimationActive && current() &&
                   current()->name == row.UIResourcesName;
        })) << row.UIResourcesName;
        Run(0.5f);
        world->System<UiSystem>().BuildDrawList();
        return current();
    }
    // What was found wrong on one screen at one ratio, one line each.
    std::vector<std::string> Faults(SceneObject* shown, const Ratio& ratio) {
        std::vector<std::string> faults;
        const Rect safe = Screen::safeArea;
        const float unitsWide = 1280.0f * ratio.w / ratio.h;
        const float pxPerUnit = ratio.narrowestPx / unitsWide;
        // Draw order: the tree in pre-order.
        std::map<const SceneObject*, int> order;
        std::vector<SceneObject*> stack{shown};
        while (!stack.empty()) {
            SceneObject* go = stack.back();
            stack.pop_back();
            order[go] = static_cast<int>(order.size());
            auto kids = go->transform()->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if ((*it)->sceneObject()->activeInTree()) stack.push_back((*it)->sceneObject());
        }
        struct Caption {
            Text* text;
            Rect ink;
            std::string where;
        };
        std::vector<Caption> captions;
        for (Text* t : shown->FindAllInChildren<Text>()) {
            if (t->text.empty() || t->color.a <= 0) continue;
            const std::string where = PathOf(t->sceneObject(), shown);
            captions.push_back({t, InkRect(*t), where});
            if (t->fontSizeUsed() * pxPerUnit < 14.0f - 1e-3f)
                faults.push_back(Str(where, " \"", t->text, "\" is ", t->fontSizeUsed() * pxPerUnit,
                                     " px on a ", ratio.narrowestPx, " px wide screen"));
            Font* f = (t->fontStyle == FontStyle::Bold ? Font::Bold() : Font::Default()).get();
            std::vector<std::string> lines = t->lastLines();
            if (lines.empty()) lines.push_back(t->text);
            for (const std::string& line : lines)
                if (f->MeasureWidth(line, static_cast<float>(t->fontSizeUsed())) >
                    t->GetComponent<UiRect>()->rect().width + 1)
                    faults.push_back(Str(where, " \"", line, "\" overflows its box"));
        }
        for (const Caption& c : captions)
            if (!Inside(c.ink, safe, 1))
                faults.push_back(Str(c.where, " \"", c.text->text, "\" leaves the safe area"));
        for (Selectable* s : shown->FindAllInChildren<Selectable>())
            if (!Inside(s->GetComponent<UiRect>()->worldRect(), safe, 1))
                faults.push_back(Str(PathOf(s->sceneObject(), shown), " leaves the safe area"));
        for (size_t i = 0; i < captions.size(); ++i)
            for (size_t j = i + 1; j < captions.size(); ++j)
                if (Overlap(captions[i].ink, captions[j].ink, 1))
                    faults.push_back(Str(captions[i].where, " \"", captions[i].text->text,
                                         "\" overlaps ", captions[j].where, " \"",
                                         captions[j].text->text, "\""));
        // A picture drawn after a caption hides it, unless the caption is part of the picture's
        // own object (a button's label) or the picture a plain shade; one drawn before is the
        // caption's backdrop when it holds the whole caption, and collides with it otherwise.
        for (Image* img : shown->FindAllInChildren<Image>()) {
            if (!img->sprite || img->color.a < 0.3f) continue;
            const Rect box = img->GetComponent<UiRect>()->worldRect();
            for (const Caption& c : captions) {
                const SceneObject* go = c.text->sceneObject();
                bool own = false;
                for (Transform* t = go->transform(); t; t = t->parent())
                    own |= t->sceneObject() == img->sceneObject();
                if (own || !Overlap(box, c.ink, 2)) continue;
                const bool before = order[img->sceneObject()] < order[go];
                if (before && Inside(c.ink, box, 0)) continue;
                faults.push_back(Str(c.where, " \"", c.text->text,
                                     before ? "\" runs into " : "\" is under ",
                                     PathOf(img->sceneObject(), shown)));
            }
        }
        return faults;
    }
};

TEST_F(ScreenFit, EveryScreenFitsFromATabletToALongPhone) {
    for (const Ratio& ratio : kRatios) {
        Use(ratio);
        for (const UIPrefabs& row : ui().UIPrefab) {
            SCOPED_TRACE(Str(ratio.name, " ", row.UIResourcesName));
            SceneObject* shown = Show(row);
            ASSERT_TRUE(shown);
            if (UIGamePlay* play = shown->GetComponent<UIGamePlay>()) {
                // Posing: FIGHT is up and the applied loadout's name shows above it.
                ASSERT_TRUE(Until([&] {
                    return play->loadoutName() && play->fightButton &&
                           play->fightButton->activeInTree();
                }));
                world->System<UiSystem>().Layout();
                world->System<UiSystem>().BuildDrawList();
                const Rect band = play->loadoutName()->GetComponent<UiRect>()->worldRect();
                const Rect fight = play->fightButton->GetComponent<UiRect>()->worldRect();
                EXPECT_FALSE(Overlap(band, fight, 0))
                    << ratio.name << ": the loadout name covers FIGHT";
            }
            for (const std::string& f : Faults(shown, ratio))
                ADD_FAILURE() << ratio.name << " " << row.UIResourcesName << ": " << f;
            if (row.UIPrefabNames == UIPrefabNames::UIPopupSettings)
                ui().UIPopupDestroyPrefabTransform();
        }
    }
}

class LateNotch : public testing::StartedGame {};

TEST_F(LateNotch, ANotchThatAppearsAfterTheMenuIsHonoured) {
    // The plain start: the loading cover (which has its own adapter) lifts over the menu; then
    // the phone turns or the page resizes into a shape with a notch.
    ASSERT_TRUE(StartScene());
    ASSERT_TRUE(FramesUntil([&] { return MenuShown() && !UILoading::Instance->shown(); }, 10));
    Run(1);
    Transform* area = UIManager::Instance->transform()->Find("SafeArea");
    ASSERT_TRUE(area);
    UiRect* rt = area->sceneObject()->GetComponent<UiRect>();
    ASSERT_FLOAT_EQ(rt->anchorMax.y, 1);
    Screen::SimulateSafeArea({0, 40, 780, 1560}, 780, 1688);
    Screen::Set(780, 1688);
    Frames(2);
    EXPECT_NEAR(rt->anchorMin.y, 40.0f / 1688, 1e-4);
    EXPECT_NEAR(rt->anchorMax.y, 1600.0f / 1688, 1e-4);
    // And the notch going away again.
    Screen::simulatedSafeArea = {};
    Screen::Set(780, 1688);
    Frames(2);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1);
    Screen::simulatedSafeArea = {};
}

}  // namespace
}  // namespace riderduel
