/*
 * Checks when destroyed objects and components really go, and that their teardown callbacks run
 * once or, if they never woke, not at all. A test marks something with World::Destroy, which
 * leaves it in place, and then calls Step, whose end carries the destruction out. Watched
 * components add to a Counts that lives outside the world, and Ref handles turn false when their
 * object goes, so both can be read after the memory is freed. The last test has objects destroy
 * each other from inside those callbacks.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace rd;

namespace {

struct Counts {
    int disabled = 0, destroyed = 0;
};

class Watched : public Component {
public:
    // Holds a reference, so the Counts must outlive the world. The tests declare it first, because
    // locals are destroyed in reverse order.
    explicit Watched(Counts& c) : c_(c) {}
    void OnDisabled() override { ++c_.disabled; }
    void OnDestroy() override { ++c_.destroyed; }

private:
    Counts& c_;
};

constexpr float kDt = 0.1f;

}  // namespace

TEST(Destroy, HappensAtTheEndOfTheFrameWithChildren) {
    Counts counts;
    World w;
    SceneObject* parent = w.CreateObject("parent");
    SceneObject* child = w.CreateObject("child", parent->transform());
    child->AddComponent<Watched>(counts);
    Ref<SceneObject> parentRef = parent, childRef = child;
    Ref<Watched> compRef = child->GetComponent<Watched>();

    w.Destroy(parent);
    // Still there for the rest of the frame.
    EXPECT_TRUE(parentRef);
    EXPECT_EQ(counts.destroyed, 0);
    w.Step(kDt);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // Only the parent was destroyed, so this count came through the hierarchy: the child's
    // component is disabled once and then destroyed once.
    EXPECT_EQ(counts.disabled, 1);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Destroy, TwiceOrWithAParentIsOneDestruction) {
    Counts counts;
    World w;
    SceneObject* parent = w.CreateObject("parent");
    SceneObject* child = w.CreateObject("child", parent->transform());
    child->AddComponent<Watched>(counts);
    // The child is now due twice, by itself and through its parent, and the parent is marked twice
    // as well.
    w.Destroy(child);
    w.Destroy(parent);
    w.Destroy(parent);
    w.Step(kDt);
    EXPECT_EQ(counts.destroyed, 1);
}

TEST(Destroy, DelayedDestroyCountsGameTime) {
    World w;
    Ref<SceneObject> obj = w.CreateObject("obj");
    w.Destroy(obj.get(), 0.5f);
    Time::timeScale = 0.5f;
    // 0.5 s of game time at half speed: 10 frames of 0.1 s real time.
    for (int i = 0; i < 9; ++i) w.Step(kDt);
    // Nine frames add 9 * 0.05 = 0.45 s of game time, just short of the delay; the tenth reaches
    // 0.5 s.
    EXPECT_TRUE(obj);
    w.Step(kDt);
    EXPECT_FALSE(obj);
}

TEST(Destroy, FrozenTimeHoldsADelayedDestroy) {
    World w;
    Ref<SceneObject> obj = w.CreateObject("obj");
    w.Destroy(obj.get(), 0.1f);
    Time::timeScale = 0;
    // Two seconds of real time add no game time, so the 0.1 s delay has not started to run down.
    // One frame at normal speed then uses it up.
    for (int i = 0; i < 20; ++i) w.Step(kDt);
    EXPECT_TRUE(obj);
    Time::timeScale = 1;
    w.Step(kDt);
    EXPECT_FALSE(obj);
}

TEST(Destroy, AComponentAloneLeavesItsObject) {
    Counts counts;
    World w;
    SceneObject* go = w.CreateObject("go");
    auto* c = go->AddComponent<Watched>(counts);
    w.Destroy(c);
    EXPECT_EQ(go->GetComponent<Watched>(), nullptr);  // absent to lookups at once
    w.Step(kDt);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(go->components().size(), 1u);  // just the Transform
    Log::Capture log;
    // An object cannot lose its Transform, so the request is refused with an error in the log.
    w.Destroy(go->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Transform"));
}

TEST(Destroy, NeverWokenComponentsGetNoOnDestroy) {
    Counts counts;
    World w;
    SceneObject* go = w.CreateObject("go");
    // Switched off before the component is added, so the component never wakes. Teardown callbacks
    // are only for those that did.
    go->SetActivated(false);
    go->AddComponent<Watched>(counts);
    w.Destroy(go);
    w.Step(kDt);
    EXPECT_EQ(counts.destroyed, 0);
    EXPECT_EQ(counts.disabled, 0);
}

namespace {

// Destroys another object from one of its own teardown callbacks.
class DestroysOther : public Component {
public:
    // The flag picks which of the two callbacks strikes, so each batch can be tried at both
    // moments.
    DestroysOther(Ref<SceneObject> other, bool fromDisabled)
        : other_(other), fromDisabled_(fromDisabled) {}
    void OnDisabled() override {
        if (fromDisabled_) Hit();
    }
    void OnDestroy() override {
        if (!fromDisabled_) Hit();
    }

private:
    void Hit() {
        // The Ref gives null once the target is gone, so the order of teardown does not matter.
        // World::Current() must still answer while the world itself is being destroyed.
        if (SceneObject* o = other_.get()) World::Current().Destroy(o);
    }
    Ref<SceneObject> other_;
    bool fromDisabled_;
};

}  // namespace

// Under AddressSanitizer a freed object read while the batch goes shows as a failure here.
TEST(Destroy, ATeardownThatDestroysAnotherObjectOfItsBatchIsSafe) {
    enum class Batch { WorldTeardown, RootAndItsChild, OtherRootsChild };
    struct Case {
        const char* name;
        Batch batch;
        bool fromDisabled;
    } cases[] = {
        {"world teardown, OnDestroy", Batch::WorldTeardown, false},
        {"world teardown, OnDisabled", Batch::WorldTeardown, true},
        {"a root destroys its child", Batch::RootAndItsChild, false},
        {"a root destroys its child from OnDisabled", Batch::RootAndItsChild, true},
        {"one object destroys another's child", Batch::OtherRootsChild, false},
        {"one object destroys another's child from OnDisabled", Batch::OtherRootsChild, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts;
        // Declared outside the block so that they can still be asked about their objects after the
        // world has gone.
        Ref<SceneObject> a, b, child;
        {
            World w;
            a = w.CreateObject("a");
            b = w.CreateObject("b");
            // The child hangs under a only when a root is to destroy its own child. Otherwise it
            // is under b, so it goes with b's tree while a's callback strikes at b or at the
            // child.
            SceneObject* parentOfChild = c.batch == Batch::RootAndItsChild ? a.get() : b.get();
            child = w.CreateObject("child", parentOfChild->transform());
            child->AddComponent<Watched>(counts);
            Ref<SceneObject> target = c.batch == Batch::WorldTeardown ? b : child;
            a->AddComponent<DestroysOther>(target, c.fromDisabled);
            // For a world teardown nothing is marked here; the end of the block destroys all the
            // objects, and a strikes at b during that.
            if (c.batch != Batch::WorldTeardown) {
                w.Destroy(a.get());
                if (c.batch == Batch::OtherRootsChild) w.Destroy(b.get());
                w.Step(kDt);
                EXPECT_FALSE(a.get());
                EXPECT_FALSE(child.get());
            }
        }
        EXPECT_FALSE(a.get());
        EXPECT_FALSE(b.get());
        EXPECT_FALSE(child.get());
        EXPECT_EQ(counts.destroyed, 1) << "the child's teardown ran once";
        EXPECT_EQ(counts.disabled, 1);
    }
}
