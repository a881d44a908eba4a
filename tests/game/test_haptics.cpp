// Haptics: the stored on/off state drives the layer's switch (off sends nothing to the
// controllers), each cue reaches the layer as its preset, custom cues keep their parameters, the
// record stays bounded, and SDL's rumble without a controller is a quiet no-op.
#include "engine/prefs/prefs.h"
#include "engine/services/haptics.h"
#include "game/services/vibrations_controller.h"
#include "game_fixture.h"
#include "platform/native/sdl_rumble.h"

#include <SDL.h>

namespace riderduel {
namespace {

using namespace rd;

// Stands in for the connected gamepads: notes every rumble it is asked for.
class Pads : public RumbleBackend {
public:
    // Each call adds one entry to both lists, so they stay in step. The fixed answer of 2 is what
    // a recorded cue must show as its controller count.
    int Play(const Rumble& rumble, int controllerId) override {
        played.push_back({rumble.lowFrequency, rumble.highFrequency, rumble.seconds});
        ids.push_back(controllerId);
        return 2;
    }
    std::vector<Rumble> played;
    std::vector<int> ids;
};

class HapticsTest : public testing::GameWorld {
protected:
    void SetUp() override {
        testing::GameWorld::SetUp();
        // The haptics layer is one shared object that outlives a single test, so each test starts
        // by resetting it and then hands it its own pads.
        Haptics::Get().Reset();
        Haptics::Get().SetBackend(&pads);
    }
    void TearDown() override {
        // The pads member is destroyed with the fixture, after TearDown, so the layer is reset
        // while the backend it was given still exists.
        Haptics::Get().Reset();
        testing::GameWorld::TearDown();
    }
    // Gives null when the scene text builds no object, which is why callers assert the result
    // first. The single frame lets the component start before a test uses it.
    VibrationsController* Make() {
        SceneObject* go = Build(R"({"name": "Haptics", "components": [
            {"type": "VibrationsController"}]})");
        VibrationsController* v = go ? go->GetComponent<VibrationsController>() : nullptr;
        Frames(1);
        return v;
    }
    Pads pads;
};

TEST_F(HapticsTest, SwitchedOffNothingReachesTheControllersButEveryCueIsRecorded) {
    struct Case {
        VibrateStates state;
        const char* stored;
        bool felt;
    };
    const Case cases[] = {{VibrateStates::Deactive, "Deactive", false},
                          {VibrateStates::Active, "Active", true}};
    VibrationsController* v = Make();
    ASSERT_TRUE(v);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The pads are emptied each round so that the count below belongs to this state alone.
        pads.played.clear();
        v->SetVibrateSettings(c.state);
        EXPECT_EQ(Prefs::GetString("VibrateActive"), c.stored);
        EXPECT_EQ(v->CurrentVibrateStates, c.state);
        v->SetVibration_Success();
        // The last argument asks for controller rumble; without it this cue would not reach the
        // pads even when switched on, and the expected count of 2 would be 1.
        v->SetVibration_Transient(0.5f, 0.5f, true);
        EXPECT_EQ(pads.played.size(), c.felt ? 2u : 0u);
        // At least 2, not exactly 2: the layer's own record is not cleared between rounds, so the
        // second round adds to the first.
        ASSERT_GE(Haptics::Get().cues().size(), 2u);
        EXPECT_EQ(Haptics::Get().cues().back().played, c.felt);
    }
}

TEST_F(HapticsTest, AStoredDeactiveIsFollowedAfterARestartAndOddValuesReadAsActive) {
    // Stored before the component is built, as it would be after a restart; Make then has to bring
    // the layer's switch to off without SetVibrateSettings being called.
    Prefs::SetString("VibrateActive", "Deactive");
    VibrationsController* v = Make();
    ASSERT_TRUE(v);
    EXPECT_FALSE(Haptics::Get().hapticsActive());
    v->SetVibration_Success();
    EXPECT_TRUE(pads.played.empty()) << "the won duel's cue plays nothing";
    // Only the exact word turns vibration off: lower-case "deactive" and "Off" read as Active. The
    // component was built once, under "Deactive", so the switch stays off in every round although
    // the stored text changes.
    for (const char* stored : {"", "deactive", "Off", "Active"}) {
        SCOPED_TRACE(stored);
        Prefs::SetString("VibrateActive", stored);
        EXPECT_EQ(v->GetVibrateSettings(), VibrateStates::Active);
        EXPECT_FALSE(Haptics::Get().hapticsActive()) << "reading does not apply the state";
    }
}

TEST_F(HapticsTest, EachCueIsItsPresetRumblingEveryController) {
    VibrationsController* v = Make();
    ASSERT_TRUE(v);
    struct Case {
        // A pointer to a member function lets one loop run all the cues that take no arguments;
        // preset is the text the layer must record for that cue.
        void (VibrationsController::*cue)();
        const char* preset;
    };
    const Case cases[] = {
        {&VibrationsController::SetVibration_Selection, "Selection"},
        {&VibrationsController::SetVibration_Success, "Success"},
        {&VibrationsController::SetVibration_Warning, "Warning"},
        {&VibrationsController::SetVibration_Failure, "Failure"},
        {&VibrationsController::SetVibration_Rigid, "RigidImpact"},
        {&VibrationsController::SetVibration_Soft, "SoftImpact"},
        {&VibrationsController::SetVibration_Light, "LightImpact"},
        {&VibrationsController::SetVibration_Medium, "MediumImpact"},
        {&VibrationsController::SetVibration_Heavy, "HeavyImpact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        (v->*c.cue)();
        const HapticCue& cue = Haptics::Get().cues().back();
        EXPECT_EQ(cue.what, c.preset);
        EXPECT_TRUE(cue.toControllers);
        // The 2 is the answer of Pads::Play, so the count comes from the backend and not from the
        // layer.
        EXPECT_EQ(cue.controllers, 2);
        // An id of -1 addresses all controllers, not a single one.
        EXPECT_EQ(pads.ids.back(), -1);
        EXPECT_GT(cue.rumble.seconds, 0);
        // The sum is checked because a preset may leave one of the two motors at zero, as long as
        // the other runs.
        EXPECT_GT(cue.rumble.lowFrequency + cue.rumble.highFrequency, 0);
    }
    // Outcomes are felt longer than a selection tick.
    EXPECT_GT(PresetRumble(HapticPreset::Failure).seconds,
              PresetRumble(HapticPreset::Selection).seconds * 5);
}

TEST_F(HapticsTest, CustomCuesKeepTheirParametersAndRumbleOnlyWhenAsked) {
    VibrationsController* v = Make();
    ASSERT_TRUE(v);
    v->SetVibration_Transient(1.5f, 0.25f, false);
    EXPECT_TRUE(pads.played.empty()) << "no controller rumble asked for";
    // The cue is recorded though no pad rumbled, and the record holds the limited strength: 1.5
    // becomes 1.0.
    EXPECT_FLOAT_EQ(Haptics::Get().cues().back().rumble.lowFrequency, 1.0f) << "clamped";
    // With an intensity given, the HeavyImpact fallback plays no part: 0.6, 0.3 and 1.5 s arrive
    // unchanged.
    v->SetVibration_ContinuousHaptics(0.6f, 0.3f, 1.5f, HapticPreset::HeavyImpact, true, true);
    ASSERT_EQ(pads.played.size(), 1u);
    EXPECT_FLOAT_EQ(pads.played[0].lowFrequency, 0.6f);
    EXPECT_FLOAT_EQ(pads.played[0].highFrequency, 0.3f);
    EXPECT_FLOAT_EQ(pads.played[0].seconds, 1.5f);
    v->SetVibration_ContinuousHaptics(0, 0, 0.5f, HapticPreset::HeavyImpact, true, false);
    // Index 1, since the transient cue sent nothing and the first continuous one took index 0.
    EXPECT_FLOAT_EQ(pads.played[1].lowFrequency,
                    PresetRumble(HapticPreset::HeavyImpact).lowFrequency)
        << "no intensity given: the fallback preset's";
}

TEST_F(HapticsTest, TheRecordsKeepOnlyTheLatestCues) {
    VibrationsController* v = Make();
    ASSERT_TRUE(v);
    for (int i = 0; i < 1000; ++i) v->SetVibration_Light();
    // A different cue comes last, so finding it at the back shows that a full record drops old
    // entries and not new ones.
    v->SetVibration_Heavy();
    // The capacity is taken from the type of calls, so the check still holds when that size is
    // changed.
    EXPECT_EQ(v->calls.size(), decltype(v->calls)::kCapacity);
    EXPECT_EQ(Haptics::Get().cues().size(), Recent<HapticCue>::kCapacity);
    EXPECT_EQ(v->calls.back(), "SetVibration_Heavy");
    EXPECT_EQ(pads.played.size(), 1001u) << "every cue was still played";
}

// A gamepad plugged in through SDL's virtual joystick: SDL itself hands the rumble to it.
struct VirtualPad {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
    // Static because SDL takes a plain function pointer; self is the userdata set in the
    // descriptor. Returning 0 tells SDL that the rumble worked.
    static int Rumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
        return 0;
    }
};

TEST(SdlRumbleBackend, AConnectedGamepadRumblesWithThePresetsStrengths) {
    // Must come before the attach below, which needs SDL's joystick support to be running.
    SdlRumble rumble;  // opens SDL's game controller support
    VirtualPad pad;
    SDL_VirtualJoystickDesc desc;
    // Zeroing leaves the callbacks that are not set here null. The version must then be filled in,
    // as SDL refuses a descriptor with a wrong one.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.userdata = &pad;
    desc.Rumble = &VirtualPad::Rumble;
    int device = SDL_JoystickAttachVirtualEx(&desc);
    // A negative index means that SDL could not add the device, for instance when built without
    // virtual joysticks; the test is then skipped, not failed.
    if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    // The pad was attached after the backend was created, so connected() has to notice later
    // arrivals. The count of 1 presumes no real gamepad is plugged in.
    EXPECT_EQ(rumble.connected(), 1);
    Rumble failure = PresetRumble(HapticPreset::Failure);
    EXPECT_EQ(rumble.Play(failure, -1), 1);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    // Strengths from 0 to 1 are scaled to SDL's 16-bit range and the cast cuts off the fraction:
    // 0.5 would give 32767.
    EXPECT_EQ(pad.rumbles[0].first, static_cast<Uint16>(failure.lowFrequency * 65535.0f));
    EXPECT_EQ(pad.rumbles[0].second, static_cast<Uint16>(failure.highFrequency * 65535.0f));
    EXPECT_EQ(rumble.Play(failure, 1), 0) << "there is no second controller";
    // Detached while pad is still in scope, because the device holds a pointer to it.
    SDL_JoystickDetachVirtual(device);
    EXPECT_EQ(rumble.connected(), 0) << "an unplugged controller is let go";
}

TEST(SdlRumbleBackend, WithoutAControllerACueRumblesNothingAndFailsNothing) {
    SdlRumble rumble;
    // Presumes a machine without a gamepad. Both forms of address, all controllers and one
    // particular id, must then report 0 rumbled.
    EXPECT_EQ(rumble.connected(), 0);
    EXPECT_EQ(rumble.Play(PresetRumble(HapticPreset::Success), -1), 0);
    EXPECT_EQ(rumble.Play(PresetRumble(HapticPreset::Success), 3), 0);
}

}  // namespace
}  // namespace riderduel
