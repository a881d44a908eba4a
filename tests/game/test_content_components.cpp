// The engine components in documents: every registered type reads the fields a document gives
// it, keeps them on a live instance and writes them back the same; animator controllers load from
// their own documents.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_source.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/ik/biped_ik.h"
#include "engine/register_components.h"
#include "engine/ui/image.h"

using namespace rd;

namespace {

// One component type and the JSON object of its fields. The text is used twice: pasted into the
// probe document, and parsed on its own as the expected values. It therefore has to be a complete
// JSON object.
struct Case {
    // Also becomes the last part of the test's name, so it must be unique in kCases.
    const char* type;
    const char* fields;  // non-default values of the fields, as a document writes them
};

// Values that differ from each field's default and are exact in binary.
const Case kCases[] = {
    {"MeshRenderer", R"({"kind":3,"size":[0.5,2,0.5],"segments":12,"rings":4,
                       "material":{"name":"Shaft","color":[0.5,0.25,0,1]},"castShadow":false,
                       "isStatic":true})"},
    {"TrailRenderer", R"({"time":0.25,"startWidth":0.5,"endWidth":0.125,"startColor":[1,0,0,1],
                        "endColor":[0,0,1,0],"minVertexDistance":0.125,"emitting":false,
                        "material":{"name":"Trail","color":[0.5,0.5,0.5,1]}})"},
    {"Light", R"({"color":[1,0.5,0.25,1],"intensity":1.5})"},
    {"AudioSource", R"({"volume":0.5,"loop":true,"playOnWake":true,"mute":true})"},
    {"BoxCollider", R"({"isTrigger":true,"friction":0.25,"bounciness":0.5,"center":[0,0.5,1],
                       "size":[0.25,2,3]})"},
    {"SphereCollider", R"({"isTrigger":true,"center":[1,0,0],"radius":0.75})"},
    {"CapsuleCollider", R"({"radius":0.25,"height":1.5,"direction":2,"friction":1})"},
    {"Rigidbody",
     R"({"mass":2.5,"drag":0.5,"angularDrag":1,"useGravity":false,"isKinematic":true})"},
    {"Camera", R"({"fieldOfView":45,"nearClipPlane":0.5,"farClipPlane":250,"depth":2,
                  "clearFlags":1,"backgroundColor":[0.5,0.25,0,1],"cullingMask":7})"},
    {"BipedIK", R"({"references":{"pelvis":"Target","spine":["Target"],"head":"Target"},
                   "elbowHint":[0,-1,0],"kneeHint":[0,0,-1],
                   "leftHandEffector":{"positionWeight":0.5,"target":"Target"},
                   "rightFootEffector":{"rotationWeight":0.25,"position":[1,2,3],
                                        "bendGoal":"Target"}})"},
    {"HeadEffector", R"({"positionWeight":1,"rotationWeight":0.25,"bendWeight":0.5,
                        "target":"Target","position":[0,1,0]})"},
    {"Animator", R"({"speed":1.5})"},
    {"AnimatorSource", R"({"controller":"Animations/NoSuchController"})"},
    {"Canvas", R"({"sortingOrder":3,"overrideSorting":true})"},
    {"CanvasGroup", R"({"alpha":0.5,"interactable":false,"blocksRaycasts":false})"},
    {"ResolutionScaler", R"({"uiScaleMode":1,"referenceResolution":[1080,1920],
                        "matchWidthOrHeight":0.5})"},
    {"UiRect", R"({"anchorMin":[0.5,0],"anchorMax":[0.5,1],"pivot":[0,1],
                         "anchoredPosition":[10,-20],"sizeDelta":[200,80]})"},
    {"Image", R"({"color":[1,0.5,0,1],"fillMethod":3,"fillOrigin":2,"fillAmount":0.25,
                 "fillClockwise":false,"preserveAspect":true})"},
    {"Text", R"({"text":"LEVEL 3","fontSize":48,"alignment":4,"horizontalOverflow":1})"},
    {"Button", R"({"interactable":false,"targetGraphic":"Target",
                  "onClick":{"calls":[{"target":"Target","method":"SetPlayButton","argument":""}]}})"},
    {"Slider", R"({"minValue":1,"maxValue":4,"wholeNumbers":true,"value":2,"direction":2})"},
    {"GridLayout", R"({"cellSize":[120,140],"spacing":[8,8],"constraint":1,
                           "constraintCount":3,"padding":{"left":4,"right":4,"top":2,"bottom":2}})"},
    {"UIAnimation", R"({"intro":{"keys":[{"time":0,"scale":0.5},{"time":0.25}]},
                       "playIntroOnEnabled":false})"},
};

class ContentComponents : public ::testing::TestWithParam<Case> {
protected:
    // Types must be registered before the test body looks them up and parses a document that names
    // them.
    void SetUp() override { RegisterEngineComponents(); }
    // The test body never names it: CreateInstance is given no world, and the probe is built while
    // this one exists.
    World world_;
};

// Wraps the fields in a small object tree. For Light it gives a "Probe" object with one Light
// component and a child "Target". The child is there for the cases whose fields refer to "Target",
// and it carries an Image so that a reference to a graphic, such as the Button's targetGraphic,
// has one to find.
std::string ProbeDocument(const Case& c) {
    return Str(R"({"name":"Probe","components":[{"type":")", c.type, R"(","fields":)", c.fields,
               R"(}],"children":[{"name":"Target","components":[{"type":"Image"}]}]})");
}

// Every member and item of `given` is in `written` with the same value (written documents carry
// every field, documents given by hand only some).
bool Contains(const Json& given, const Json& written) {
    if (given.isObject()) {
        if (!written.isObject()) return false;
        // Only the members of `given` are walked, so additional members in `written` are accepted
        // at every depth, for example the effector fields that a BipedIK case leaves out.
        for (const JsonMember& m : given.members()) {
            const Json* w = written.Find(m.key);
            if (!w || !Contains(m.value, *w)) return false;
        }
        return true;
    }
    if (given.isArray()) {
        // Arrays are stricter than objects: the lengths must match, so [10,-20] does not match
        // [10,-20,0]. Items are compared by position.
        if (!written.isArray() || written.items().size() != given.items().size()) return false;
        for (size_t i = 0; i < given.items().size(); ++i)
            if (!Contains(given.items()[i], written.items()[i])) return false;
        return true;
    }
    // Numbers are compared exactly, without a tolerance. That works because the cases use values
    // such as 0.25 that a float holds exactly; 0.1 would come back from a float as a slightly
    // different number.
    return given == written;
}

// Returns a pointer into `object`, so the parsed document must outlive its use. Only the object's
// own components are searched and not its children's, which matters for the Image case, where
// "Target" has an Image too. The result is null if the type is absent or its entry has no fields.
const Json* ComponentFields(const Json& object, const std::string& type) {
    const Json* list = object.Find("components");
    if (!list) return nullptr;
    for (const Json& c : list->items())
        if (const Json* t = c.Find("type"); t && t->asString() == type) return c.Find("fields");
    return nullptr;
}

}  // namespace

TEST_P(ContentComponents, FieldsSurviveDocumentInstanceAndWrittenDocument) {
    const Case& c = GetParam();
    ASSERT_NE(ComponentRegistry::Find(c.type), nullptr) << c.type << " is not registered";
    TemplateParse parse = Template::ParseText(ProbeDocument(c), Str("probe ", c.type));
    ASSERT_TRUE(parse.ok()) << parse.error;
    // A misspelt field would only be a warning: here it fails the case.
    EXPECT_TRUE(parse.warnings.empty()) << parse.warnings.front();

    SceneObject* live = CreateInstance(*parse.value);
    ASSERT_NE(live, nullptr);
    // The live instance is written out, not the parsed template, so a value that is lost when the
    // component is built shows up as a difference.
    JsonParse written = Json::Parse(WriteTemplate(live));
    ASSERT_TRUE(written.ok());
    const Json* out = ComponentFields(written.value, c.type);
    ASSERT_NE(out, nullptr) << "no " << c.type << " in the written document";

    JsonParse given = Json::Parse(c.fields);
    ASSERT_TRUE(given.ok());
    // Checks just the fields that the case gives; those left at their defaults are not compared. A
    // new field is therefore covered only once it is added to the case.
    for (const auto& [name, value] : given.value.members()) {
        const Json* back = out->Find(name);
        ASSERT_NE(back, nullptr) << c.type << "." << name << " was not written";
        EXPECT_TRUE(Contains(value, *back))
            << c.type << "." << name << ": gave " << value.Write() << ", got " << back->Write();
    }
}

// Names each test after its component type, as in ".../Light", so that a failure or a filter shows
// the type and not an index.
INSTANTIATE_TEST_SUITE_P(EveryEngineComponent, ContentComponents, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.type); });

// Here the controller comes from a real document, and the path given to AnimatorSource must reach
// the Animator on the same object. No frame is run, so the controller has to be in place as soon
// as CreateInstance returns.
TEST(ContentComponentsAnimator, ControllerDocumentGivesTheAnimatorItsParameters) {
    RegisterEngineComponents();
    Assets::SetRoot(std::string(RD_SOURCE_DIR) + "/assets");
    World world;
    TemplateParse parse = Template::ParseText(
        R"({"name":"Horse","components":[{"type":"Animator"},
            {"type":"AnimatorSource","fields":{"controller":"Animations/Horse"}}],
            "children":[{"name":"Body"}]})",
        "horse probe");
    ASSERT_TRUE(parse.ok()) << parse.error;
    SceneObject* horse = CreateInstance(*parse.value);
    Animator* animator = horse->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    for (const char* name : {"Run", "Death"})
        EXPECT_GE(animator->controller()->FindParameter(name), 0) << name;
    int win = animator->controller()->FindParameter("Win");
    // Stops on a missing parameter, whose negative index must not be cast to size_t and used
    // below.
    ASSERT_GE(win, 0);
    EXPECT_EQ(animator->controller()->parameters[static_cast<size_t>(win)].type,
              ParameterType::Trigger);
}

// A missing document must be reported through a null result and an error that names it. The
// AnimatorSource entry in kCases uses the same path, so that case checks the field alone and
// depends on a missing controller not stopping the build.
TEST(ContentComponentsAnimator, MissingControllerDocumentLeavesTheAnimatorEmpty) {
    RegisterEngineComponents();
    Assets::SetRoot(std::string(RD_SOURCE_DIR) + "/assets");
    std::string error;
    EXPECT_EQ(LoadAnimatorController("Animations/NoSuchController", &error), nullptr);
    EXPECT_NE(error.find("NoSuchController"), std::string::npos) << error;
}
