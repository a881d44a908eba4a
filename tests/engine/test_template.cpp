// Templates and scene documents: instantiation, reference remapping, lifecycle order, clones,
// written documents and the errors of bad documents.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/scene_document.h"
#include "engine/data/template.h"

using namespace rd;

namespace {

std::vector<std::string> g_awake;  // what each component saw when it woke, in order

// A small target for references: Id tells the markers apart in g_awake, and Back points from a
// component to an object, which may lie inside or outside its own tree.
class TestMarker : public Component {
public:
    int Id = 0;
    Ref<SceneObject> Back;
    // Names each field for a visitor. Documents, written text and clones go by this list, so a
    // member left out of it would not be carried over.
    template <class V>
    void fields(V& v) {
        v("Id", Id);
        v("Back", Back);
    }
    void OnWake() override { g_awake.push_back(Str("marker ", Id)); }
};

// A plain struct inside a component's vector, so references must also be resolved and remapped
// within array elements.
struct Slot {
    std::string Name;
    Ref<Transform> Bone;
    template <class V>
    void fields(V& v) {
        v("Name", Name);
        v("Bone", Bone);
    }
};

// Covers the kinds of field a document can fill: text, number, references to an object, a
// transform and a component, and a list of structs.
class TestRig : public Component {
public:
    std::string Label;
    int Count = 0;
    Ref<SceneObject> Self;
    Ref<Transform> Pelvis;
    Ref<TestMarker> Marker;
    std::vector<Slot> Slots;
    template <class V>
    void fields(V& v) {
        v("Label", Label);
        v("Count", Count);
        v("Self", Self);
        v("Pelvis", Pelvis);
        v("Marker", Marker);
        v("Slots", Slots);
    }
    // Records what the references lead to at the moment of waking, with "-" or -1 for an empty
    // one. A reference filled in after OnWake would show up here as empty.
    void OnWake() override {
        g_awake.push_back(Str(
            "rig ", Label, " ", Count, " pelvis=", Pelvis ? Pelvis->sceneObject()->name : "-",
            " marker=", Marker ? Marker->Id : -1,
            " bone=", Slots.empty() || !Slots[0].Bone ? "-" : Slots[0].Bone->sceneObject()->name));
    }
};

// Never given to ComponentRegistry, so a clone has no way to copy it.
class Unregistered : public Component {};

const std::string kFixtures = std::string(RD_SOURCE_DIR) + "/tests/fixtures/data";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before loading, because a document names its components by type and
        // an unknown type is an error.
        ComponentRegistry::Register<TestRig>("TestRig");
        ComponentRegistry::Register<TestMarker>("TestMarker");
        Assets::SetRoot(kFixtures);
        g_awake.clear();
        asset_ = Assets::Load("rider");
        ASSERT_TRUE(asset_);
        // A plain pointer obtained from asset_, to be used only while asset_ is held.
        rider_ = asset_->AsTemplate();
        ASSERT_TRUE(rider_);
    }
    void TearDown() override {
        // The reference is dropped first; while it is held the asset still counts as used and
        // UnloadUnused would keep it.
        asset_.reset();
        Assets::UnloadUnused();
    }

    // CreateInstance takes no world argument, so a world has to exist before a test calls it.
    World world_;
    std::shared_ptr<const Asset> asset_;
    const Template* rider_ = nullptr;
};

// Every object and component of a tree.
std::set<const Object*> Everything(const SceneObject* root) {
    // Starts with the root itself, then adds its components and, by recursion, each child's
    // subtree. Comparing two such sets shows whether trees share an object or component.
    std::set<const Object*> out{root};
    for (auto& c : root->components()) out.insert(c.get());
    for (Transform* child : root->transform()->children()) {
        auto sub = Everything(child->sceneObject());
        out.insert(sub.begin(), sub.end());
    }
    return out;
}

// Steps frames until `done` holds (the file is read on another thread: give it real time).
template <class Pred>
int StepUntil(World& w, Pred done) {
    int frames = 0;
    // The cap ends the loop if the load never finishes, after at least 10 s of sleeping. The
    // caller has to check its condition again, since the return value is only a frame count.
    while (!done() && frames < 10000) {
        w.Step(1 / 60.0f);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

// Compares addresses only, so a null pointer or an object from another tree gives false.
bool Within(const SceneObject* root, const Object* o) {
    auto all = Everything(root);
    return all.count(o) != 0;
}

}  // namespace

TEST_F(TemplateTest, InstancesShareNothingAndTheirReferencesStayInside) {
    SceneObject* a = CreateInstance(*rider_);
    SceneObject* b = CreateInstance(*rider_);
    auto inA = Everything(a), inB = Everything(b);
    EXPECT_EQ(inA.size(), inB.size());
    // Equal sizes and no common address: b is a full second tree, not a partial copy that shares
    // parts with a.
    for (const Object* o : inA) EXPECT_EQ(inB.count(o), 0u);

    for (SceneObject* root : {a, b}) {
        auto* rig = root->GetComponent<TestRig>();
        ASSERT_TRUE(rig);
        EXPECT_EQ(rig->Self.get(), root);
        EXPECT_EQ(rig->Pelvis.get(), root->transform()->Find("Rig/Pelvis"));
        // The document's reference leads to an object, but the field holds a component, so it
        // resolves to the marker on Spine.
        EXPECT_EQ(rig->Marker->sceneObject(),
                  root->transform()->Find("Rig/Pelvis/Spine")->sceneObject());
        EXPECT_EQ(rig->Marker->Back.get(), root);
        ASSERT_EQ(rig->Slots.size(), 2u);
        EXPECT_EQ(rig->Slots[0].Bone.get(), root->transform()->Find("Rig/Pelvis/Spine/Head"));
        // The second slot's reference is empty in the template and must stay empty, not point at
        // some default object.
        EXPECT_FALSE(rig->Slots[1].Bone);
        EXPECT_TRUE(Within(root, rig->Marker.get()));
    }
    // Changing one copy leaves the other and the template alone.
    a->GetComponent<TestRig>()->Slots[0].Name = "changed";
    EXPECT_EQ(b->GetComponent<TestRig>()->Slots[0].Name, "head");
    // An instance made after the edit still says "head", so the change did not reach the template
    // through a.
    EXPECT_EQ(CreateInstance(*rider_)->GetComponent<TestRig>()->Slots[0].Name, "head");
}

TEST_F(TemplateTest, ObjectsGetTheirDocumentedSettings) {
    SceneObject* a = CreateInstance(*rider_);
    EXPECT_EQ(a->name, "Rider");
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer, 0);
    Transform* spine = a->transform()->Find("Rig/Pelvis/Spine");
    // The document gives the layer by name, so the number is looked up here, not written out.
    EXPECT_EQ(spine->sceneObject()->layer, LayerMask::NameToLayer("UI"));
    EXPECT_EQ(spine->sceneObject()->tag, "Untagged");
    EXPECT_EQ(a->transform()->Find("Rig/Pelvis")->localScale(), Vec3(2, 2, 2));
    SceneObject* head = spine->Find("Head")->sceneObject();
    // Head is inactive and its marker is disabled as well; the wake tests below depend on both.
    EXPECT_FALSE(head->activated());
    EXPECT_FALSE(head->GetComponent<TestMarker>()->enabled());
}

TEST_F(TemplateTest, FieldsAndReferencesAreSetBeforeAnyWake) {
    CreateInstance(*rider_);
    // The rig wakes first (creation order) and already sees the marker made after it, with its
    // fields; the inactive head's marker does not wake yet.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"rig rider 3 pelvis=Pelvis marker=7 bone=Head",
                                                 "marker 7"}));
}

TEST_F(TemplateTest, InactiveObjectsWakeWhenFirstActivated) {
    SceneObject* a = CreateInstance(*rider_);
    // Drops the wakes from creation, so only what the activation causes is left.
    g_awake.clear();
    a->transform()->Find("Rig/Pelvis/Spine/Head")->sceneObject()->SetActivated(true);
    // The marker on Head is disabled, yet it wakes: waking depends on the object being active, not
    // on the component being enabled.
    EXPECT_EQ(g_awake, std::vector<std::string>{"marker 8"});
}

TEST_F(TemplateTest, PlacesTheRootAsAsked) {
    SceneObject* plain = CreateInstance(*rider_);
    // With no placement given, the root keeps the document's own: z = -10, turned 180 degrees
    // about y.
    EXPECT_NEAR(plain->transform()->position().z, -10, 1e-5f);
    EXPECT_NEAR(plain->transform()->eulerAngles().y, 180, 1e-3f);

    // A given position and rotation replace the document's values and are not added to them: z
    // ends up 1, not -9, and the angle 90, not 270.
    SceneObject* placed = CreateInstance(*rider_, Vec3(5, 0, 1), Quat::Euler(0, 90, 0));
    EXPECT_NEAR(Vec3::Distance(placed->transform()->position(), Vec3(5, 0, 1)), 0, 1e-5f);
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 90, 1e-3f);

    SceneObject* holder = world_.CreateObject("Holder");
    holder->transform()->SetPosition({100, 0, 0});
    // Under a parent the document's placement becomes local: z stays -10 in the holder's space,
    // while the holder's x of 100 carries over to the world position.
    SceneObject* child = CreateInstance(*rider_, holder->transform());
    EXPECT_EQ(child->transform()->parent(), holder->transform());
    EXPECT_NEAR(child->transform()->localPosition().z, -10, 1e-5f);
    EXPECT_NEAR(child->transform()->position().x, 100, 1e-4f);
}

TEST_F(TemplateTest, CloningALiveTreeRemapsInsideAndKeepsOutsideReferences) {
    SceneObject* outside = world_.CreateObject("Outside");
    SceneObject* a = CreateInstance(*rider_, Vec3(1, 2, 3), Quat::identity());
    // Edited on the live object, so the clone shows whether it was copied from the current state
    // or from the template, where Count is 3.
    a->GetComponent<TestRig>()->Count = 42;
    // This marker is the one rig->Marker leads to. Its Back now points outside the tree, where a
    // clone has no counterpart to switch to.
    a->transform()->Find("Rig/Pelvis/Spine")->GetComponent<TestMarker>()->Back = outside;
    a->AddComponent<Unregistered>();
    g_awake.clear();

    Log::Capture log;
    SceneObject* c = CreateInstance(a);
    // The unregistered component is reported and left out, and the rest of the tree is still
    // cloned.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not registered and is not copied"));
    EXPECT_FALSE(c->GetComponent<Unregistered>());
    auto inA = Everything(a);
    for (const Object* o : Everything(c)) EXPECT_EQ(inA.count(o), 0u);

    auto* rig = c->GetComponent<TestRig>();
    EXPECT_EQ(rig->Count, 42);
    EXPECT_EQ(rig->Self.get(), c);
    EXPECT_EQ(rig->Pelvis.get(), c->transform()->Find("Rig/Pelvis"));
    EXPECT_TRUE(Within(c, rig->Marker.get()));
    EXPECT_EQ(rig->Slots[0].Bone.get(), c->transform()->Find("Rig/Pelvis/Spine/Head"));
    // References to objects inside the tree move to the copy; this one leads outside and is kept
    // as it was.
    EXPECT_EQ(rig->Marker->Back.get(), outside);
    EXPECT_NEAR(Vec3::Distance(c->transform()->position(), Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_FALSE(c->transform()->Find("Rig/Pelvis/Spine/Head")->sceneObject()->activated());
    // Clones follow the same wake rules as template instances: fields and references first, and no
    // wake for the inactive head.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"rig rider 42 pelvis=Pelvis marker=7 bone=Head",
                                                 "marker 7"}));
}

TEST_F(TemplateTest, AWrittenTreeReadsBackToTheSameTree) {
    SceneObject* a = CreateInstance(*rider_, Vec3(0.1f, 2, 3), Quat::Euler(10, 20, 30));
    // The quotes have to be escaped on writing and restored on reading.
    a->GetComponent<TestRig>()->Label = "edited \"one\"";
    const std::string first = WriteTemplate(a);
    TemplateParse p = Template::ParseText(first, "written");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_TRUE(p.warnings.empty());
    SceneObject* b = CreateInstance(*p.value);
    // Comparing text covers the whole tree at once. 0.1f and the rotation have no short exact
    // form, so the numbers must survive the round trip to give the same text again.
    EXPECT_EQ(WriteTemplate(b), first);
    EXPECT_EQ(b->GetComponent<TestRig>()->Slots[0].Bone.get(),
              b->transform()->Find("Rig/Pelvis/Spine/Head"));
}

TEST(TemplateErrors, BadDocumentsNameTheFileThePlaceAndTheProblem) {
    ComponentRegistry::Register<TestRig>("TestRig");
    ComponentRegistry::Register<TestMarker>("TestMarker");
    // Columns count from 1 and point at the offending value: in {"name": 5} the 5 is character 10.
    // The byte in the last case counts from 0: the first line takes 14 bytes with its newline, and
    // 8 more lead to the brace, giving 22.
    struct Case {
        const char* doc;
        const char* error;
    } cases[] = {
        {"[]", "bad.json: line 1, column 1: expected an object, found an array"},
        {"{\"name\": 5}", "bad.json: line 1, column 10: name: expected a string, found a number"},
        {"{\"components\": [{\"type\": \"Nope\"}]}",
         "bad.json: line 1, column 26: SceneObject: components[0]: unknown component type 'Nope'"},
        {"{\"components\": [{\"fields\": {}}]}", "components[0]: a component needs a \"type\""},
        {"{\"name\": \"R\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"Count\": "
         "\"3\"}}]}",
         "bad.json: line 1, column 70: R [TestRig]: Count: expected a number, found a string"},
        {"{\"name\": \"R\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"Pelvis\": "
         "\"Rig/Nope\"}}]}",
         "line 1, column 71: R [TestRig]: Pelvis: reference 'Rig/Nope' names no object of this "
         "document"},
        {"{\"name\": \"R\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"Slots\": [{}, "
         "{\"Bone\": \"\"}]}}],"
         " \"children\": [{\"name\": \"Rig\"}]}",
         "R [TestRig]: Slots[1].Bone: reference '' names no object"},
        {"{\"name\": \"R\", \"components\": [{\"type\": \"TestRig\", \"fields\": {\"Marker\": "
         "\"Rig\"}}],"
         " \"children\": [{\"name\": \"Rig\"}]}",
         "R [TestRig]: Marker: reference 'Rig' leads to an object without a component of the "
         "field's type"},
        {"{\"layer\": \"NoSuchLayer\"}",
         "line 1, column 11: SceneObject: unknown layer 'NoSuchLayer'"},
        {"{\"name\": \"R\", \"transform\": {\"rotation\": [1, 2]}}",
         "bad.json: line 1, column 41: R: transform.rotation: expected an array of 3 or 4 numbers, "
         "found 2"},
        {"{\"name\": \"R\", \"children\": [{\"name\": \"C\", \"active\": 1}]}",
         "line 1, column 52: R/C: active: expected a boolean, found a number"},
        {"{\"children\": {}}", "children: expected an array, found an object"},
        {"{\"objects\": []}", "bad.json: the document holds no object"},
        {"{\"name\": \"R\",\n \"tag\": }",
         "bad.json: line 2, column 9 (byte 22): unexpected character, expected a value"},
    };
    for (const Case& c : cases) {
        // No instance is made here: bad references are already found while the text is parsed.
        TemplateParse p = Template::ParseText(c.doc, "bad.json");
        EXPECT_FALSE(p.ok()) << c.doc;
        // A substring search, so a case may leave out the file name or the position and check only
        // the rest.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.doc << "\n  gave: " << p.error;
    }
}

TEST(TemplateErrors, UnknownFieldsAndMembersAreWarningsOnly) {
    ComponentRegistry::Register<TestMarker>("TestMarker");
    TemplateParse p = Template::ParseText(
        "{\"name\": \"M\", \"colour\": 1, \"components\": [{\"type\": \"TestMarker\", \"fields\": "
        "{\"Id\": 4, \"Speed\": 2}}]}",
        "warn.json");
    ASSERT_TRUE(p.ok()) << p.error;
    // Compares the whole list, so an extra warning fails too. The column is that of the value, not
    // of the key: "colour" starts at 15, its 1 is at 25.
    EXPECT_EQ(
        p.warnings,
        (std::vector<std::string>{
            "warn.json: line 1, column 25: unknown field 'colour' (ignored)",
            "warn.json: line 1, column 95: M [TestMarker]: unknown field 'Speed' (ignored)"}));
    World w;
    EXPECT_EQ(CreateInstance(*p.value)->GetComponent<TestMarker>()->Id, 4);
}

TEST(SceneDocuments, LoadAsynchronouslyOnALaterFrameAndSynchronously) {
    ComponentRegistry::Register<TestMarker>("TestMarker");
    Assets::SetRoot(kFixtures);
    World w;
    w.scenes().Register("Arena", SceneDocument("Scenes/arena"));
    SceneObject* old = w.CreateObject("OldSceneObject");
    // The load destroys the old object, which leaves the plain pointer dangling; the Ref turns
    // false instead and can still be tested.
    Ref<SceneObject> oldRef = old;

    auto op = w.scenes().LoadSceneInBackground("Arena");
    int frames = StepUntil(w, [&] { return op->isDone; });
    ASSERT_TRUE(op->isDone);
    // The file is read on another thread, so the load must not be finished after a single step.
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(op->error.empty()) << op->error;
    EXPECT_FALSE(oldRef);
    SceneObject* track = w.Find("Track");
    ASSERT_TRUE(track);
    // The reference links two objects of the same scene document, so it must be resolved across
    // the document.
    EXPECT_EQ(track->GetComponent<TestMarker>()->Back.get(), w.Find("Flag"));
    EXPECT_NEAR(w.Find("Judge")->transform()->position().x, 3, 1e-6f);

    // A synchronous load that replaces an asynchronous one still reading builds at once.
    auto replaced = w.scenes().LoadSceneInBackground("Arena");
    w.Step(1 / 60.0f);
    w.Step(1 / 60.0f);  // `prepare` has started the read
    auto again = w.scenes().LoadScene("Arena");
    w.Step(1 / 60.0f);
    EXPECT_TRUE(again->isDone);
    EXPECT_TRUE(again->error.empty()) << again->error;
    // The load that was replaced ends with an error, so code waiting on it can tell that it did
    // not build the scene.
    EXPECT_FALSE(replaced->error.empty());
    // Two roots are one copy of the scene. If the replaced load had built its objects as well,
    // there would be more.
    EXPECT_EQ(w.RootObjects(w.scenes().activeScene().id).size(), 2u);

    w.scenes().Register("Missing", SceneDocument("Scenes/none"));
    Log::Capture log;
    auto missing = w.scenes().LoadSceneInBackground("Missing");
    // A missing asset must still complete the operation, with an error set; otherwise this loop
    // would run to its cap.
    StepUntil(w, [&] { return missing->isDone; });
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->error.empty());
    EXPECT_TRUE(log.Contains("asset 'Scenes/none' not found"));
}
