/*
 * Checks how a World wakes, starts, updates and disables components, and how activation, lookup,
 * layers and parenting behave across a tree of transforms. Recorder components append tagged
 * callback names to a Journal, and the lifecycle and activation tests compare that list, or places
 * and counts in it, after calling Step or toggling a flag. The remaining tests read their results
 * straight from objects and transforms. A Journal has to be declared ahead of its World, since
 * recorders hold a reference to it and still write during teardown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace rd;

namespace {

// Records every callback as "<tag>.<Callback>" into a shared journal.
struct Journal {
    // Entries stay in call order and nothing clears them between steps, so an expected list covers
    // the whole test so far.
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    bool Has(const std::string& s) const {
        for (auto& l : lines)
            if (l == s) return true;
        return false;
    }
    // Gives the first occurrence only, so repeated callbacks are counted with std::count instead.
    // An absent entry gives -1, which compares less than any real index.
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public Component {
public:
    Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    // Optional hook run inside Update after the entry is journaled; it lets a test change the
    // world in the middle of a frame.
    std::function<void()> onUpdate;
    void OnWake() override { j_.Add(tag_ + ".OnWake"); }
    void OnEnabled() override { j_.Add(tag_ + ".OnEnabled"); }
    void Start() override { j_.Add(tag_ + ".Start"); }
    void Update() override {
        j_.Add(tag_ + ".Update");
        if (onUpdate) onUpdate();
    }
    void AfterUpdate() override { j_.Add(tag_ + ".AfterUpdate"); }
    void OnDisabled() override { j_.Add(tag_ + ".OnDisabled"); }
    void OnDestroy() override { j_.Add(tag_ + ".OnDestroy"); }

private:
    // Not owned: the journal must outlive the component.
    Journal& j_;
    std::string tag_;
};

// Empty on purpose: two distinct types are enough to show that lookups select by type.
class Marker : public Component {};
class OtherMarker : public Component {};

constexpr float kDt = 1.0f / 60;

}  // namespace

TEST(Lifecycle, WakeAndOnEnabledAtCreationThenStartBeforeFirstUpdate) {
    Journal j;  // outlives the world, whose teardown still reports OnDisabled/OnDestroy
    World w;
    w.CreateObject("a")->AddComponent<Recorder>(j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.OnWake", "a.OnEnabled"}));
    w.Step(kDt);
    // The second step adds only Update and AfterUpdate, which shows that Start runs once.
    w.Step(kDt);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.OnWake", "a.OnEnabled", "a.Start", "a.Update",
                                                 "a.AfterUpdate", "a.Update", "a.AfterUpdate"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Journal j;  // outlives the world, whose teardown still reports OnDisabled/OnDestroy
    World w;
    auto* spawner = w.CreateObject("spawner")->AddComponent<Recorder>(j, "s");
    bool spawned = false;
    spawner->onUpdate = [&] {
        // The hook runs on every Update, so without this flag the second Step would make another
        // child that journals under the same tag.
        if (spawned) return;
        spawned = true;
        w.CreateObject("child")->AddComponent<Recorder>(j, "c");
    };
    w.Step(kDt);
    // Woken at once, but neither started nor updated in the frame that made it.
    EXPECT_TRUE(j.Has("c.OnWake"));
    EXPECT_FALSE(j.Has("c.Start"));
    EXPECT_FALSE(j.Has("c.Update"));
    EXPECT_FALSE(j.Has("c.AfterUpdate"));
    // The child's first full frame: the three entries must now appear in the order Start, Update,
    // AfterUpdate.
    w.Step(kDt);
    EXPECT_LT(j.IndexOf("c.Start"), j.IndexOf("c.Update"));
    EXPECT_LT(j.IndexOf("c.Update"), j.IndexOf("c.AfterUpdate"));
}

TEST(Lifecycle, CreatedInactiveIsWokenOnFirstActivationOnly) {
    Journal j;  // outlives the world, whose teardown still reports OnDisabled/OnDestroy
    World w;
    SceneObject* parent = w.CreateObject("parent");
    // Switched off before the child exists, so the recorder is added to an object that is already
    // inactive in the tree and OnWake is held back.
    parent->SetActivated(false);
    SceneObject* child = w.CreateObject("child", parent->transform());
    child->AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.lines.empty());
    w.Step(kDt);
    EXPECT_TRUE(j.lines.empty());  // inactive: no Start, no Update

    parent->SetActivated(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnWake", "c.OnEnabled"}));
    // A second off and on adds OnDisabled and OnEnabled but no further OnWake.
    parent->SetActivated(false);
    parent->SetActivated(true);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"c.OnWake", "c.OnEnabled", "c.OnDisabled", "c.OnEnabled"}));
}

TEST(Activation, ActiveInHierarchyFollowsEveryAncestor) {
    Journal j;  // outlives the world, whose teardown still reports OnDisabled/OnDestroy
    World w;
    SceneObject* a = w.CreateObject("a");
    SceneObject* b = w.CreateObject("b", a->transform());
    SceneObject* c = w.CreateObject("c", b->transform());
    c->AddComponent<Recorder>(j, "c");
    b->SetActivated(false);
    EXPECT_FALSE(c->activeInTree());
    // The object's own flag is untouched by an inactive ancestor; only activeInTree takes the
    // chain of parents into account.
    EXPECT_TRUE(c->activated());
    EXPECT_TRUE(j.Has("c.OnDisabled"));
    // Turning the grandparent off and on again does not wake c while b stays off.
    a->SetActivated(false);
    a->SetActivated(true);
    // The single entry is the one from adding the component.
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c.OnEnabled"), 1);
    // Moving c out from under the inactive b enables it.
    c->transform()->SetParent(a->transform());
    // a was switched back on above, so the new chain of parents has no inactive object left in it.
    EXPECT_TRUE(c->activeInTree());
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c.OnEnabled"), 2);
}

TEST(Activation, DisabledComponentGetsNoUpdateAndReenableCallsOnEnabled) {
    Journal j;  // outlives the world, whose teardown still reports OnDisabled/OnDestroy
    World w;
    auto* r = w.CreateObject("a")->AddComponent<Recorder>(j, "a");
    // Disabled before any step: OnEnabled has already been journaled on adding, but Start waits
    // for a step in which the component is enabled.
    r->SetEnabled(false);
    w.Step(kDt);
    EXPECT_FALSE(j.Has("a.Start"));
    EXPECT_TRUE(j.Has("a.OnDisabled"));
    r->SetEnabled(true);
    w.Step(kDt);
    EXPECT_TRUE(j.Has("a.Start"));
    EXPECT_TRUE(j.Has("a.Update"));
}

TEST(Lookup, ComponentsInChildrenParentsAndWorld) {
    World w;
    SceneObject* root = w.CreateObject("root");
    SceneObject* mid = w.CreateObject("mid", root->transform());
    SceneObject* leaf = w.CreateObject("leaf", mid->transform());
    auto* leafMarker = leaf->AddComponent<Marker>();
    auto* rootOther = root->AddComponent<OtherMarker>();

    // The marker sits two levels below root, so the search has to go deeper than direct children.
    EXPECT_EQ(root->FindInChildren<Marker>(), leafMarker);
    EXPECT_EQ(leaf->FindInParents<OtherMarker>(), rootOther);
    EXPECT_EQ(leaf->GetComponent<OtherMarker>(), nullptr);
    EXPECT_EQ(leaf->transform()->root(), root->transform());
    // The path is relative to the transform it is called on, with one child name per segment; a
    // segment that matches nothing gives null.
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
    EXPECT_EQ(root->transform()->Find("mid/nope"), nullptr);
    EXPECT_EQ(root->transform()->GetChild(0), mid->transform());
    // An index past the last child gives null.
    EXPECT_EQ(root->transform()->GetChild(5), nullptr);

    mid->SetActivated(false);
    // leaf's own flag is still on, but its inactive parent hides it from the default search;
    // passing true includes inactive objects.
    EXPECT_EQ(root->FindInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->FindInChildren<Marker>(true), leafMarker);
    EXPECT_TRUE(w.FindObjectsOfType<Marker>().empty());
    EXPECT_EQ(w.FindObjectsOfType<Marker>(true).size(), 1u);
    mid->SetActivated(true);
    EXPECT_EQ(w.FindObjectOfType<Marker>(), leafMarker);
}

TEST(TagsAndLayers, NamedLayersMasksAndTags) {
    World w;
    ASSERT_TRUE(LayerMask::SetLayerName(9, "TargetObject"));
    EXPECT_EQ(LayerMask::NameToLayer("TargetObject"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // An unknown name adds no bit and does not spoil the rest: bits 0 and 9 give 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "TargetObject", "NoSuchLayer"}),
              (1u << 0) | (1u << 9));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "x"));
    SceneObject* a = w.CreateObject("a");
    a->tag = "Player";
    EXPECT_TRUE(a->HasTag("Player"));
    EXPECT_EQ(w.FindObjectsWithTag("Player").size(), 1u);
}

TEST(Hierarchy, SetParentKeepsOrKeepsNotTheWorldPlacement) {
    World w;
    SceneObject* parent = w.CreateObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});

    SceneObject* kept = w.CreateObject("kept");
    kept->transform()->SetPosition({1, 2, 3});
    // With true the world placement is kept, so the local values are worked out anew: under a
    // parent scaled by 2, a world scale of 1 means a local scale of 0.5.
    kept->transform()->SetParent(parent->transform(), true);
    Vec3 p = kept->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
    EXPECT_NEAR(kept->transform()->lossyScale().x, 1, 1e-4f);

    SceneObject* local = w.CreateObject("local");
    local->transform()->SetLocalPosition({1, 0, 0});
    // With false the local values are kept and the world placement changes instead.
    local->transform()->SetParent(parent->transform(), false);
    // Local (1,0,0) under a parent turned 90 degrees about y and scaled 2: world (10,0,-2).
    Vec3 q = local->transform()->position();
    EXPECT_NEAR(q.x, 10, 1e-4f);
    EXPECT_NEAR(q.z, -2, 1e-4f);

    // Moving the parent carries the children; a cycle is refused.
    parent->transform()->SetPosition({0, 0, 0});
    // The child now sits at (0,0,-2): the same turned and scaled offset, measured from the
    // parent's new place.
    EXPECT_NEAR(local->transform()->position().x, 0, 1e-4f);
    // Must exist before the refused call, so that the error it logs is captured.
    Log::Capture log;
    parent->transform()->SetParent(local->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

TEST(Hierarchy, RotateAboutAWorldAxisAndLookAt) {
    World w;
    Transform* t = w.CreateObject("t")->transform();
    t->SetPosition({1, 0, 0});
    t->RotateAround({0, 0, 0}, Vec3::up(), 90);
    // A quarter turn about +y takes (1,0,0) to (0,0,-1). The object's own rotation turns along
    // with its position, hence the 90 degrees below.
    EXPECT_NEAR(t->position().z, -1, 1e-5f);
    EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3f);
    // The target lies one unit along +x from the current place (0,0,-1), so forward becomes
    // (1,0,0).
    t->LookAt({1, 0, -1});
    EXPECT_NEAR(t->forward().x, 1, 1e-5f);
}
