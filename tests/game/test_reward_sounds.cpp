// The sounds of the rewards screens on the shipped sound manager: one roulette tick per hop of
// the store's highlight, one chest sound per chest opened (by a tap or at random).
#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/prefs/prefs.h"
#include "game/rewards/ui_chest_reward.h"
#include "game/rewards/ui_store.h"
#include "game/services/sound_manager.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// The silent backend, also noting every clip started (a stand-in for the sound device).
class RecordingAudio : public SilentAudioBackend {
public:
    // The name is noted before the call is passed on. A missing clip is recorded under a
    // placeholder, so it cannot be counted as one of the expected sounds.
    void Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) override {
        started.push_back(clip ? clip->name : std::string("(none)"));
        SilentAudioBackend::Play(voice, clip, volume, loop);
    }
    int Count(const std::string& clip) const {
        return static_cast<int>(std::count(started.begin(), started.end(), clip));
    }
    std::vector<std::string> started;
};

class RewardSounds : public testing::RewardsScene {
protected:
    void SetUp() override {
        RewardsScene::SetUp();
        // The recorder and the two sound settings have to be in place before the sound manager is
        // created, so that it starts with them.
        SetAudioBackend(&audio);
        Prefs::SetString("SoundIndex", "1");
        Prefs::SetString("MusicIndex", "0");
        auto asset = Assets::Load("Managers/SoundManager");
        ASSERT_TRUE(asset && asset->AsTemplate());
        ASSERT_TRUE(CreateInstance(*asset->AsTemplate()));
        Frames(1);
        ASSERT_TRUE(SoundManager::Instance);
    }
    void TearDown() override {
        // The scene goes first, while the recorder can still take calls; then the backend is
        // unset, because the recorder is a member and dies with the fixture.
        RewardsScene::TearDown();
        SetAudioBackend(nullptr);
    }
    RecordingAudio audio;
};

constexpr const char* kTick = "Sound/UI/RouletteTick.wav";
constexpr const char* kChest = "Sound/UI/ChestOpen.wav";

TEST_F(RewardSounds, EachRouletteHopTicksOnce) {
    SetMoney(10000);
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    Frames(1);
    ASSERT_TRUE(store);
    // Drops what opening the store has played, so the count covers the roulette alone.
    audio.started.clear();
    Tap(store->UnlockButton->sceneObject());
    // Gives up after 720 frames, so a roulette that does not stop fails the next check instead of
    // hanging the test.
    for (int f = 0; f < 60 * 12 && store->AnimationTimerActive; ++f) Frames(1);
    ASSERT_FALSE(store->AnimationTimerActive);
    // Without this, no hops and no ticks would compare as equal and pass.
    ASSERT_GT(store->hops(), 0);
    EXPECT_EQ(audio.Count(kTick), store->hops());
}

TEST_F(RewardSounds, EachChestOpeningSoundsOnce) {
    struct Case {
        const char* how;
        bool random;
    };
    for (const Case c : {Case{"tapped one by one", false}, Case{"opened at random", true}}) {
        SCOPED_TRACE(c.how);
        values->CurrentLevelWinCoin = 300;
        UIChestReward* screen = Open<UIChestReward>("UIPrefabs/UIChestReward");
        Frames(1);
        ASSERT_TRUE(screen);
        audio.started.clear();
        if (c.random) {
            screen->SetUnlockRandomButton();
        } else {
            for (int i : {0, 4, 8}) screen->OpenBox(i);
        }
        Run(0.5f);
        // Both ways must open exactly three chests, otherwise the fixed count of three sounds
        // would mean nothing.
        ASSERT_EQ(screen->opened().size(), 3u);
        EXPECT_EQ(audio.Count(kChest), 3);
        Close(screen->sceneObject());
    }
}

}  // namespace
}  // namespace riderduel
