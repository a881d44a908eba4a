// The shipped content: every template and the scene parse without warnings and build; the
// catalogue's references lead to real templates and pictures; items carry their anchors at the
// child indexes the riders read; the rider templates give the rig everything it needs.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/anim/animator.h"
#include "engine/data/assets.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/character_trigger_disable.h"
#include "game/riders/collider_time_scale.h"
#include "game/riders/player_controller.h"
#include "game/riders/reach_guides.h"
#include "game/riders/rig_point.h"
#include "game/riders/weapon.h"
#include "game/riders/weapon_trigger.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;
namespace fs = std::filesystem;

const std::string kAssets = std::string(RD_SOURCE_DIR) + "/assets";
// The folders of 3D content and managers (the screens and fonts are tested with their screens).
const char* const kContentFolders[] = {"Characters", "WeaponPrefabs", "ShieldPrefabs", "Prefabs",
                                       "Managers",   "Scenes",        "Animations"};

// Fixture for the content tests. Make loads a template and builds it into the world that GameWorld
// provides, while `held` keeps each asset loaded through Make alive until TearDown. Tests that
// call Assets::Load directly keep their own shared_ptr for as long as they use the template.
class Content : public testing::GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        Assets::SetRoot(kAssets);
    }
    void TearDown() override {
        // The fixture's own references go first and the world is torn down next, so UnloadUnused
        // runs last, when neither `held` nor a live instance from this test needs the assets.
        held.clear();
        GameWorld::TearDown();
        Assets::UnloadUnused();
    }
    // Loads a template by asset path and builds an instance (null, with a failure, if either
    // fails).
    SceneObject* Make(const std::string& path) {
        std::string error;
        auto asset = Assets::Load(path, &error);
        EXPECT_TRUE(asset) << path << ": " << error;
        // EXPECT records the failure but does not stop the function, so the null asset has to be
        // turned away here before it is dereferenced.
        if (!asset) return nullptr;
        // `t` below is a raw pointer obtained from the asset, so the asset is stored before the
        // pointer is taken and outlives this call.
        held.push_back(asset);
        const Template* t = asset->AsTemplate();
        EXPECT_NE(t, nullptr) << path;
        return t ? CreateInstance(*t) : nullptr;
    }
    // The catalogue is a component on an instance in the test's world, so the pointer is good only
    // while that instance lives. It is null when the template fails to load or has no
    // LevelController, which is why callers assert on it first.
    LevelController* Catalogue() {
        SceneObject* go = Make("Managers/LevelController");
        return go ? go->GetComponent<LevelController>() : nullptr;
    }
    std::vector<std::shared_ptr<const Asset>> held;
};

// Turns files into the names Assets::Load takes: relative to the assets root, without extension,
// with forward slashes. For example, assets/Characters/PlayerRider.json becomes
// "Characters/PlayerRider". Subfolders are included and the order is whatever the directory
// iterator gives, so callers must not depend on it. A folder that does not exist makes the
// iterator throw.
std::vector<std::string> DocumentsIn(const char* folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kAssets + "/" + folder))
        if (e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), kAssets).replace_extension().generic_string());
    return out;
}

TEST_F(Content, EveryTemplateAndSceneParsesCleanlyAndBuilds) {
    int count = 0;
    for (const char* folder : kContentFolders) {
        if (std::string(folder) == "Animations") continue;  // controllers, not object trees
        for (const std::string& path : DocumentsIn(folder)) {
            SCOPED_TRACE(path);
            auto asset = Assets::Load(path);
            ASSERT_TRUE(asset);
            // The document is parsed again from the loaded asset's JSON because the parse result
            // carries the warnings, which the loaded asset is not asked for here.
            TemplateParse p = Template::Parse(asset->json(), path);
            ASSERT_TRUE(p.ok()) << p.error;
            // A warning does not make the parse fail, so each one is turned into a test failure by
            // hand. SCOPED_TRACE adds the path of the document it came from.
            for (const std::string& w : p.warnings) ADD_FAILURE() << w;
            std::vector<SceneObject*> roots = p.value->Build(*world);
            EXPECT_FALSE(roots.empty());
            // Building alone does not run the components. Two frames give them the chance to wake
            // and update, so a document that builds but breaks once running is caught under its
            // own path.
            Frames(2);
            // The objects are destroyed and one more frame is run before the next document, so
            // that documents are tried one after another and not piled up in one world.
            for (SceneObject* root : roots) world->Destroy(root);
            Frames(1);
            ++count;
        }
    }
    // Guards against passing because too few documents were found: 15 + 7 + 2 + 2 + 1 = 27 is the
    // least the folders must hold together. The 15 and 7 are the same numbers of weapons and
    // shields that the catalogue test expects. It is a lower bound, so new templates do not break
    // it.
    EXPECT_GE(count, 15 + 7 + 2 + 2 + 1);
}

TEST_F(Content, EveryCatalogueReferenceLeadsToItsTemplateOrPicture) {
    LevelController* lc = Catalogue();
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->weapons.size(), 15u);
    EXPECT_EQ(lc->shields.size(), 7u);
    // Filled by the two loops below and then read by `known` and `knownShield`, so both loops must
    // run before the combinations, opponents and levels are checked.
    std::set<int> weaponIds, shieldIds;
    for (const Weapons& w : lc->weapons) {
        SCOPED_TRACE(w.WeaponResourceName);
        weaponIds.insert(static_cast<int>(w.WeaponID));
        SceneObject* item = Make("WeaponPrefabs/" + w.WeaponResourceName);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->GetComponent<Weapon>(), nullptr);
    }
    for (const Shields& s : lc->shields) {
        SCOPED_TRACE(s.ShieldResourceName);
        shieldIds.insert(static_cast<int>(s.ShieldID));
        SceneObject* item = Make("ShieldPrefabs/" + s.ShieldResourceName);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->GetComponent<Weapon>(), nullptr);
    }
    // Together with the list sizes checked above, this shows that ids are not repeated: 15 entries
    // that cover the ids 1 to 15 leave no room for a duplicate. The same holds for the 7 shields.
    // A new item needs both its size and its range raised.
    for (int id = 1; id <= 15; ++id) EXPECT_TRUE(weaponIds.count(id)) << "weapon " << id;
    for (int id = 1; id <= 7; ++id) EXPECT_TRUE(shieldIds.count(id)) << "shield " << id;

    // None counts as known, because a slot may be empty. Any other value must be an id collected
    // from the catalogue.
    auto known = [&](WeaponList w) { return w == WeaponList::None || weaponIds.count(int(w)); };
    auto knownShield = [&](ShieldList s) {
        return s == ShieldList::None || shieldIds.count(int(s));
    };
    int ordinary = 0, ads = 0;
    for (const WeaponAndShieldCombine& c : lc->weaponAndShieldCombines) {
        // The conditional picks which counter to increment, so each combination is counted in
        // exactly one of the two groups.
        SCOPED_TRACE(c.WeaponAndShieldCombineName);
        (c.ADSActive ? ads : ordinary)++;
        EXPECT_TRUE(known(c.CombineFirstWeapon) && known(c.CombineSeconWeapon));
        EXPECT_TRUE(knownShield(c.CombineFirstShield) && knownShield(c.CombineSecondShield));
        // The catalogue stores a picture only by name. The name is put into an empty Sprite and
        // LoadNamedPicture has to resolve it; the assert then stops the test before an unresolved
        // texture is dereferenced for its width.
        Sprite picture;
        picture.name = c.sprite;
        LoadNamedPicture(picture);
        ASSERT_TRUE(picture) << c.sprite;
        EXPECT_GE(picture.texture->width, 32);
    }
    EXPECT_GE(ordinary, 4);
    EXPECT_GE(ads, 4);

    EXPECT_GE(lc->AICharacterSettings.size(), 10u);
    for (const CharacterSettings& o : lc->AICharacterSettings) {
        SCOPED_TRACE(o.CharacterName);
        EXPECT_NE(o.firstWeapon, WeaponList::None);  // an opponent without it holds no weapon
        EXPECT_TRUE(known(o.firstWeapon) && known(o.secondWeapon));
        EXPECT_TRUE(knownShield(o.firstShield) && knownShield(o.secondShield));
    }
    ASSERT_GE(lc->levelControl.levels.size(), 20u);
    for (const Level& l : lc->levelControl.levels) {
        // The setting index is used as a position in AICharacterSettings, so it must lie from 0 to
        // size - 1: with 10 opponents, 9 passes and 10 fails. The size is cast to int so that the
        // comparison is between signed values.
        EXPECT_GE(l.AICharacterSettingIndex, 0) << l.LevelName;
        EXPECT_LT(l.AICharacterSettingIndex, static_cast<int>(lc->AICharacterSettings.size()))
            << l.LevelName;
    }
}

// Weapons are anchored at their third child, shields at their second (the riders read these).
TEST_F(Content, ItemsCarryIntactAndBrokenModelsTriggersAndTheirAnchor) {
    struct Folder {
        const char* name;
        int anchorIndex;
    };
    // The indexes are zero-based, so 2 is the third child and 1 the second. Reordering the
    // children of an item template moves its anchor and fails the checks below.
    for (const Folder& f : {Folder{"WeaponPrefabs", 2}, Folder{"ShieldPrefabs", 1}}) {
        for (const std::string& path : DocumentsIn(f.name)) {
            SCOPED_TRACE(path);
            SceneObject* item = Make(path);
            ASSERT_NE(item, nullptr);
            Weapon* weapon = item->GetComponent<Weapon>();
            ASSERT_NE(weapon, nullptr);
            ASSERT_TRUE(weapon->defaultMesh && weapon->brokenMesh);
            // Checked before GetChild so that the index is valid: a weapon needs at least 3
            // children and a shield at least 2.
            ASSERT_GT(item->transform()->childCount(), f.anchorIndex);
            Transform* anchor = item->transform()->GetChild(f.anchorIndex);
            // The anchor must be a child of its own. If the children were shuffled, one of the two
            // models could sit at the anchor's index, and these two checks would show it.
            EXPECT_NE(anchor->sceneObject(), weapon->defaultMesh.get());
            EXPECT_NE(anchor->sceneObject(), weapon->brokenMesh.get());
            // The handle aims the item along its +z: the anchor lies ahead of the grip.
            EXPECT_GT(anchor->localPosition().z, 0.3f);

            Frames(1);  // the item wakes intact
            EXPECT_TRUE(weapon->defaultMesh->activated());
            EXPECT_FALSE(weapon->brokenMesh->activated());
            EXPECT_GE(weapon->brokenMesh->transform()->childCount(), 3) << "too few loose pieces";

            // Strikers are looked for under the intact model only. Each needs a trigger collider
            // on the same object and the "Weapon" tag, and an item without any striker fails the
            // count below.
            int strikers = 0;
            for (WeaponTrigger* t : weapon->defaultMesh->FindAllInChildren<WeaponTrigger>()) {
                Collider* c = t->GetComponent<Collider>();
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(c->isTrigger);
                EXPECT_EQ(t->sceneObject()->tag, "Weapon");
                ++strikers;
            }
            EXPECT_GE(strikers, 1);
            // A broken item strikes nothing.
            EXPECT_TRUE(weapon->brokenMesh->FindAllInChildren<WeaponTrigger>(true).empty());
        }
    }
}

// Shared by the player and opponent tests, whose rigs differ here only in the tag expected on the
// struck parts. The ASSERTs return from this helper alone, so a failed one skips the remaining rig
// checks but does not end the calling test at that point.
void ExpectRiderRig(SceneObject* rider, const std::string& hitTag) {
    auto* ik = rider->FindInChildren<CharacterIKController>();
    ASSERT_NE(ik, nullptr);
    ASSERT_TRUE(ik->bipedIK && ik->headEffector);
    // CheckReferences reports problems as text, so an empty string is the passing result.
    EXPECT_EQ(ik->bipedIK->CheckReferences(), "");
    const BipedReferences& b = ik->bipedIK->references;
    for (const Ref<Transform>* bone : {&b.pelvis, &b.leftHand, &b.rightHand, &b.leftFoot,
                                       &b.rightFoot, &b.head, &b.leftUpperArm, &b.rightUpperArm})
        EXPECT_TRUE(*bone);

    const TargetTransform& t = ik->targetTransform;
    std::vector<const Ref<rd::Transform>*> handles = {
        &t.HeadTarget,     &t.BodyTarget,      &t.LeftHandTarget,   &t.RightHandTarget,
        &t.LeftFootTarget, &t.RightFootTarget, &t.LeftWeaponTarget, &t.RightWeaponTarget};
    // Collects the RigPoint value of each handle. Since a set drops repeats, the size of 8
    // expected after the loop means that the eight handles carry eight different values; two
    // handles sharing one would leave 7.
    std::set<int> points;
    int targetLayer = LayerMask::NameToLayer("TargetObject");
    for (const auto* h : handles) {
        ASSERT_TRUE(*h);
        SceneObject* go = (*h)->sceneObject();
        RigPoint* rp = go->GetComponent<RigPoint>();
        ASSERT_NE(rp, nullptr) << go->name;
        points.insert(static_cast<int>(rp->rigPoints));
        EXPECT_EQ(go->layer, targetLayer) << go->name;
        EXPECT_NE(go->GetComponent<Collider>(), nullptr) << go->name;
        bool weaponHandle =
            rp->rigPoints == RigPoints::LeftWeapon || rp->rigPoints == RigPoints::RightWeapon;
        // The two sides must agree in both directions: the six body handles need a bone, and the
        // two weapon handles must not have one.
        EXPECT_EQ(static_cast<bool>(rp->bone), !weaponHandle) << go->name;
    }
    EXPECT_EQ(points.size(), 8u);
    // Besides the count, the position matters: the body handle has to be the last entry. The size
    // is asserted first so that back() is never called on an empty list.
    ASSERT_EQ(ik->targetObjects.size(), 8u);
    EXPECT_EQ(ik->targetObjects.back().get(), t.BodyTarget.get());
    // The effectors follow the body handles.
    EXPECT_EQ(ik->bipedIK->bodyEffector().target.get(), t.BodyTarget.get());
    EXPECT_EQ(ik->bipedIK->leftHandEffector().target.get(), t.LeftHandTarget.get());
    EXPECT_EQ(ik->bipedIK->rightFootEffector().target.get(), t.RightFootTarget.get());
    EXPECT_EQ(ik->headEffector->target.get(), t.HeadTarget.get());

    // The limits are compared strictly, so a pair of equal values, which would leave a handle no
    // room to move along that axis, fails as well.
    EXPECT_LT(ik->minXValue, ik->maxXValue);
    EXPECT_LT(ik->bodyMinYValue, ik->bodyMaxYValue);
    EXPECT_LT(ik->allMinYValue, ik->allMaxYValue);
    EXPECT_LT(ik->footMinYValue, ik->footMaxYValue);

    // Counts the parts that can be hit. Each must carry the rider's tag, a collider on the same
    // object and a list of renderers that is neither empty nor holds an unset reference.
    int struck = 0;
    for (auto* part : rider->FindAllInChildren<CharacterTriggerDisable>()) {
        EXPECT_EQ(part->sceneObject()->tag, hitTag) << part->sceneObject()->name;
        Collider* c = part->GetComponent<Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(part->meshRenderer.empty());
        for (const auto& m : part->meshRenderer) EXPECT_TRUE(m) << part->sceneObject()->name;
        ++struck;
    }
    EXPECT_GE(struck, 5);
}

// Checks that the named parameters exist with the right type; extra parameters in the controller
// are ignored. An empty list, as the riders' character animators pass for triggers, checks
// nothing.
void ExpectController(Animator* a, std::initializer_list<const char*> bools,
                      std::initializer_list<const char*> triggers) {
    ASSERT_NE(a, nullptr);
    const AnimatorController* c = a->controller();
    ASSERT_NE(c, nullptr);
    for (const char* b : bools) {
        int i = c->FindParameter(b);
        // A negative index means the parameter was not found. It must stop here, because the cast
        // to size_t below would turn it into a huge index.
        ASSERT_GE(i, 0) << b;
        EXPECT_EQ(c->parameters[size_t(i)].type, ParameterType::Bool) << b;
    }
    for (const char* t : triggers) {
        int i = c->FindParameter(t);
        ASSERT_GE(i, 0) << t;
        EXPECT_EQ(c->parameters[size_t(i)].type, ParameterType::Trigger) << t;
    }
}

// The posing guides measure an item by its strike volume: every weapon reaches past its grip by
// what its blade or shaft shows (a guide is drawn), a shield's boss does not (no guide).
TEST_F(Content, ReachGuidesMeasureWeaponsByTheirStrikeVolumeAndSkipShields) {
    LevelController* lc = Catalogue();
    ASSERT_NE(lc, nullptr);
    // A default-constructed look supplies minReach, the threshold that separates the two loops: a
    // reach equal to it still counts as a weapon's, and a shield's must be strictly below it.
    const ReachGuideLook look;
    for (const Weapons& w : lc->weapons) {
        SCOPED_TRACE(w.WeaponResourceName);
        SceneObject* item = Make("WeaponPrefabs/" + w.WeaponResourceName);
        ASSERT_NE(item, nullptr);
        const float reach = ItemReach(*item);
        EXPECT_GE(reach, look.minReach);
        EXPECT_LE(reach, 2.2f) << "no item in the hand reaches further than a lance";
    }
    for (const Shields& s : lc->shields) {
        SCOPED_TRACE(s.ShieldResourceName);
        SceneObject* item = Make("ShieldPrefabs/" + s.ShieldResourceName);
        ASSERT_NE(item, nullptr);
        EXPECT_LT(ItemReach(*item), look.minReach);
    }
}

TEST_F(Content, PlayerRiderGivesTheRigAnimatorsWindAndStruckParts) {
    SceneObject* rider = Make("Characters/PlayerRider");
    ASSERT_NE(rider, nullptr);
    auto* pc = rider->GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_TRUE(pc->CharacterObject && pc->windParticle);
    // No frame has run since the rider was built, so this checks the state the template gives and
    // not one set later by an update.
    EXPECT_FALSE(pc->windParticle->activated());
    ExpectController(pc->characterAnimator.get(), {"Run", "Dance"}, {});
    ExpectController(pc->characterHorseAnimator.get(), {"Run", "Death"}, {"Win"});
    ExpectRiderRig(rider, "Player");
}

TEST_F(Content, OpponentRiderGivesAnchorsPreviewAndStruckParts) {
    SceneObject* rider = Make("Characters/EnemyRider");
    ASSERT_NE(rider, nullptr);
    auto* ai = rider->GetComponent<AICharacterController>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->AICharacterObject && ai->bipedIK && ai->headEffector && ai->CameraRenderObject);
    EXPECT_TRUE(ai->ParentWeapon1 && ai->ParentWeapon2 && ai->ParentShield1 && ai->ParentShield2);
    ExpectController(ai->aiCharacterAnimator.get(), {"Run", "Dance"}, {});
    ExpectController(ai->aiHorseAnimator.get(), {"Run", "Death"}, {"Win"});
    ExpectRiderRig(rider, "Enemy");
}

TEST_F(Content, GameSceneHoldsTheTrackVolumesCameraPresetsAndMatchFlow) {
    // This asset is loaded without Make and so is not in `held`; the local shared_ptr keeps it,
    // and the template taken from it, alive for the test.
    auto asset = Assets::Load("Scenes/Game");
    ASSERT_TRUE(asset && asset->AsTemplate());
    std::vector<SceneObject*> roots = asset->AsTemplate()->Build(*world);
    // Looks at the scene's top-level objects only, so an object moved under a parent is no longer
    // found.
    auto find = [&](const std::string& name) -> SceneObject* {
        for (SceneObject* r : roots)
            if (r->name == name) return r;
        return nullptr;
    };
    SceneObject* wall = find("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer, LayerMask::NameToLayer("Wall"));

    SceneObject* gmObject = find("GameManager");
    ASSERT_NE(gmObject, nullptr);
    GameManager* gm = gmObject->GetComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    // The ids must be exactly 0 to 5: a missing or an additional id fails. A repeated id is not
    // noticed, since the set merges it.
    std::set<int> presets;
    for (const CameraSettings& c : gm->cameraSettings) presets.insert(static_cast<int>(c.cameraID));
    EXPECT_EQ(presets, (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (const std::string& path :
         {gm->prefab_horseCharacter, gm->prefab_horseAICharacter, gm->BlastEffect})
        EXPECT_NE(Make(path), nullptr) << path;
    ASSERT_TRUE(gm->CharacterMeetPosition && gm->AICharacterMeetPosition);

    SceneObject* player = Make(gm->prefab_horseCharacter);
    ASSERT_NE(player, nullptr);
    float startX = player->transform()->position().x;
    float meetX = gm->CharacterMeetPosition->position().x;
    // The player charges towards larger x. This is an assert because the volume checks at the end
    // place everything between these two points.
    ASSERT_LT(startX, meetX);
    // The opponent charges the other way and the two pass each other.
    float aiMeetX = gm->AICharacterMeetPosition->position().x;
    // The opponent starts beyond its meeting point and charges towards smaller x. Its end lies at
    // a smaller x than the player's end, so the two must cross on the way.
    EXPECT_GT(gm->aiSpawnPosition.x, aiMeetX);
    EXPECT_LT(aiMeetX, meetX);

    // The positions mean something only when each count is 1: with none the value stays 0, and
    // with several the last one found wins. Only root objects are searched, as in `find`.
    float slowX = 0, normalX = 0;
    int slow = 0, normal = 0;
    for (SceneObject* r : roots)
        if (auto* v = r->GetComponent<ColliderTimeScale>()) {
            ASSERT_NE(r->GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(r->GetComponent<Collider>()->isTrigger);
            (v->NormalTimeActive ? normalX : slowX) = r->transform()->position().x;
            ++(v->NormalTimeActive ? normal : slow);
        }
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(normal, 1);
    // Slow motion starts on the way in; normal time comes back behind the meeting and before
    // the charge ends, so a duel without a hit still finishes.
    EXPECT_LT(startX, slowX);
    EXPECT_LT(slowX, normalX);
    EXPECT_LT(normalX, meetX);
}

// Uses a plain TEST, as it needs no world: the generator compares its output with the committed
// files in a separate process, and an exit status of 0 is the passing result.
TEST(ContentGenerator, CommittedAssetsMatchTheGenerator) {
    // The shell returns a non-zero status when python3 cannot be run. The test is then skipped and
    // not failed, so a machine without Python can still run the suite.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    std::string cmd = std::string("python3 ") + RD_SOURCE_DIR + "/tools/gen_content.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_content.py and commit its output";
}

}  // namespace
}  // namespace riderduel
