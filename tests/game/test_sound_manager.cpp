// The sound manager on the game's own clips: effects follow "SoundIndex" and always release unused
// assets, matching rows play together and die with their clip, the music chain wraps in game time
// and stops with "MusicIndex", switches are followed at once, missing clips warn once.
#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clips.h"
#include "engine/core/application.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "game/services/sound_hooks.h"
#include "game/services/sound_manager.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// The silent backend, also noting every clip started (a stand-in for the sound device).
class RecordingAudio : public SilentAudioBackend {
public:
    // Notes the clip's name before passing the call on. A null clip is noted as "(none)", so an
    // empty `started` means Play was not called at all, not even without a clip.
    void Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) override {
        started.push_back(clip ? clip->name : std::string("(none)"));
        SilentAudioBackend::Play(voice, clip, volume, loop);
    }
    // Clip names in the order of the Play calls, repeats included. Tests clear it to leave out the
    // starts made while the manager was being set up.
    std::vector<std::string> started;
};

// Tracks of the chain test: three effect clips of known lengths (0.06 s, 0.9 s, 3 s).
constexpr const char* kThreeTracks = R"("MusicResourceName": "Sound/UI", "musicLists": [
    {"audioClipName": "Click", "musicVolume": 0.5},
    {"audioClipName": "Coins", "musicVolume": 0.6},
    {"audioClipName": "Win", "musicVolume": 0.7}])";

// Runs each test over the real assets with the recording backend installed and both sound switches
// on, so a test only writes the switch it wants to change.
class Sound : public testing::GameWorld {
protected:
    // The asset root is set before the base set-up, and both switches hold "1" before any test
    // creates a manager.
    void SetUp() override {
        Assets::SetRoot(RD_SOURCE_DIR "/assets");
        testing::GameWorld::SetUp();
        SetAudioBackend(&audio);
        Prefs::SetString("SoundIndex", "1");
        Prefs::SetString("MusicIndex", "1");
    }
    // Application::Reset takes back the pause flag a test may have left set. The backend pointer
    // is withdrawn last, after the base tear-down but before `audio`, a member of this fixture, is
    // destroyed.
    void TearDown() override {
        Application::Reset();
        testing::GameWorld::TearDown();
        SetAudioBackend(nullptr);
    }
    // A manager with the shipped template's effect prefab and a music source, plus `fields`.
    SoundManager* Make(const std::string& fields) {
        // The scene text is joined from pieces. `fields` goes in front of the fixed fields and
        // brings its own comma only when it is not empty, since a leading comma would not be valid
        // JSON. "MusicSource" names the child object "Music" created in the same text.
        SceneObject* go = Build(R"({"name": "SoundManager", "components": [{"type": "SoundManager",
            "fields": {)" + fields +
                                (fields.empty() ? "" : ",") +
                                R"("MusicSource": "Music", "SoundPrefab": "Sound/SoundPrefab"}}],
            "children": [{"name": "Music",
            "components": [{"type": "AudioSource"}]}]})");
        SoundManager* sm = go ? go->GetComponent<SoundManager>() : nullptr;
        // One frame passes before the manager is handed out, so tests see it after its first
        // update.
        Frames(1);
        return sm;
    }
    SoundManager* Shipped() {
        // Creates the manager from the shipped asset instead of a test scene. A missing asset, or
        // one that is not a template, gives null, which the callers assert on.
        auto asset = Assets::Load("Managers/SoundManager");
        SceneObject* go =
            asset && asset->AsTemplate() ? CreateInstance(*asset->AsTemplate()) : nullptr;
        Frames(1);
        return go ? go->GetComponent<SoundManager>() : nullptr;
    }
    // Counts effect objects by name. An object whose destruction has been requested can still be
    // in the world's list, so it is left out and counts as gone at once.
    int EffectObjects() const {
        int n = 0;
        for (const auto& o : world->objects())
            if (o->name == "SoundPrefab" && !o->destroyRequested()) ++n;
        return n;
    }
    RecordingAudio audio;
};

// The stored text is searched for the character '1' and not read as a number or a flag: "10"
// plays, while "yes" and the empty text do not.
TEST_F(Sound, EffectsPlayOnlyWhileSoundIndexHoldsAOneButUnusedAssetsGoEveryTime) {
    struct Case {
        const char* stored;
        bool plays;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"", false}, {"10", true}, {"yes", false}};
    SoundManager* sm = Make(R"("soundLists": [{"soundID": 0, "audioClipName": "Click"}])");
    ASSERT_TRUE(sm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::SetString("SoundIndex", c.stored);
        Frames(1);
        // Forgets the starts of the previous case, so the count below is 1 or 0 for this click
        // alone.
        audio.started.clear();
        // Loaded and dropped: only the cache holds it.
        std::weak_ptr<const Asset> unused = Assets::Load("Sound/UI/Fail");
        // Without this check the test could pass for the wrong reason: an asset that was gone
        // before the click would also look released after it.
        ASSERT_FALSE(unused.expired());
        PlayUiClick();
        EXPECT_TRUE(unused.expired()) << "unused assets are released on every call";
        EXPECT_EQ(EffectObjects() > 0, c.plays);
        EXPECT_EQ(audio.started.size(), c.plays ? 1u : 0u);
        // Ten frames are about 0.17 s at 60 frames a second, well past the clip's 0.06 s.
        Frames(10);  // the click (0.06 s) has played and its object is gone
        EXPECT_EQ(EffectObjects(), 0);
    }
}

// Rows are matched by soundID, and two of the three rows carry 5. One call therefore starts Coins
// and then Click, in the order of the rows, and the row with soundID 0 stays silent.
TEST_F(Sound, EveryMatchingRowPlaysAtOnceAndEachObjectLivesOneClipLength) {
    SoundManager* sm = Make(R"("soundLists": [
        {"soundID": 5, "audioClipName": "Coins", "volume": 0.4},
        {"soundID": 0, "audioClipName": "Click"},
        {"soundID": 5, "audioClipName": "Click", "loopActive": true}])");
    ASSERT_TRUE(sm);
    sm->CreateSoundPrefab(SoundID::Coins);
    EXPECT_EQ(audio.started,
              (std::vector<std::string>{"Sound/UI/Coins.wav", "Sound/UI/Click.wav"}));
    EXPECT_EQ(sm->liveEffects(), 2);
    Run(0.2f);  // the looping click is cut after one length (0.06 s); the coins (0.9 s) go on
    EXPECT_EQ(sm->liveEffects(), 1);
    // Now 1.0 s after the start, past the 0.9 s of the coins as well.
    Run(0.8f);
    EXPECT_EQ(sm->liveEffects(), 0);
    EXPECT_EQ(EffectObjects(), 0);
}

// The effect's remaining life must not run down during a pause. The clip plays for 1 s, is held
// for 5 s, then plays for 1.8 s, which makes 2.8 s of 3 s; a life counted on the game clock would
// have ended during the pause.
TEST_F(Sound, AnApplicationPauseHoldsAPlayingEffectInsteadOfCuttingItShort) {
    SoundManager* sm = Make(R"("soundLists": [{"soundID": 6, "audioClipName": "Win"}])");
    ASSERT_TRUE(sm);
    PlaySoundEffect(SoundID::Win);  // 3 s
    Run(1);
    Application::isPaused = true;
    // The application flag and the backend's own pause are two separate states, so both are set
    // here and both are taken back below.
    ActiveAudioBackend().SetPaused(true);
    Run(5);  // the game clock goes on while the window has lost the focus
    EXPECT_EQ(sm->liveEffects(), 1);
    Application::isPaused = false;
    ActiveAudioBackend().SetPaused(false);
    Run(1.8f);
    EXPECT_EQ(sm->liveEffects(), 1) << "0.2 s of the clip are left";
    // 2.8 s plus 0.4 s is 3.2 s of playing, past the clip's 3 s.
    Run(0.4f);
    EXPECT_EQ(sm->liveEffects(), 0);
    EXPECT_EQ(EffectObjects(), 0);
}

// Seven entries in `order` mean six track changes, two full rounds. A round is 0.06 + 0.9 + 3 =
// 3.96 s of game time, so two rounds take 15.84 s at half speed and just fit the limit of 16 s.
TEST_F(Sound, TheMusicChainWrapsInGameTimeAndStopsWhenMusicIsSwitchedOff) {
    SoundManager* sm = Make(kThreeTracks);
    ASSERT_TRUE(sm);
    std::vector<int> order;
    sm->PlayMusic(sm->musicLists[1]);
    order.push_back(sm->MusicIndex);
    EXPECT_FLOAT_EQ(sm->MusicSource->volume, 0.6f) << "the argument's volume, not the track's";
    // Follow the chain for two full rounds (each track under 3.1 s; time runs at half speed).
    Time::timeScale = 0.5f;
    for (int frame = 0; frame < 60 * 16 && order.size() < 7; ++frame) {
        // Comparing once a frame misses no track: even the shortest, 0.06 s, lasts 0.12 s at half
        // speed, about seven frames.
        int before = sm->MusicIndex;
        Frames(1);
        if (sm->MusicIndex != before) order.push_back(sm->MusicIndex);
    }
    ASSERT_EQ(order.size(), 7u);
    // Each track is followed by the next row, and row 2 by row 0, whichever row came first.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << i;
    // Only the first track took its volume from the argument of PlayMusic; once the chain has
    // moved on, the volume is that of the row playing.
    EXPECT_FLOAT_EQ(sm->MusicSource->volume, sm->musicLists[order.back()].musicVolume);

    Prefs::SetString("MusicIndex", "0");
    Frames(1);
    EXPECT_FALSE(sm->MusicSource->enabled()) << "the switch is followed at once";
    EXPECT_FALSE(sm->MusicSource->isPlaying());
    int last = sm->MusicIndex;
    // Eight seconds outlast the longest track even at half speed (6 s), so a chain still waiting
    // would have moved the index.
    Run(8);
    EXPECT_EQ(sm->MusicIndex, last) << "no further track once music is off";
    EXPECT_FALSE(sm->SetNextPlayMusic.running());
}

TEST_F(Sound, TheNextTrackWaitsForGameTime) {
    SoundManager* sm = Make(kThreeTracks);
    ASSERT_TRUE(sm);
    // A fixed seed makes the first track drawn the same in every run.
    Random::InitState(3);
    sm->PlayMusic(sm->musicLists[0]);
    // Whatever was drawn, step until the 3 s track is the one playing.
    for (int i = 0; i < 60 * 12 && sm->MusicIndex != 2; ++i) Frames(1);
    ASSERT_EQ(sm->MusicIndex, 2);
    // Slowed down only once the 3 s track has begun. The loop above stops in the frame where the
    // index becomes 2, so the start times taken next lie at the track's beginning.
    Time::timeScale = 0.5f;
    double gameStart = Time::time, realStart = Time::realTime;
    for (int i = 0; i < 60 * 12 && sm->MusicIndex == 2; ++i) Frames(1);
    EXPECT_EQ(sm->MusicIndex, 0);
    // The tolerances allow for whole frames: 0.02 s is a little over one frame at 60 frames a
    // second, and 0.04 s a little over two.
    EXPECT_NEAR(Time::time - gameStart, 3.0, 0.02) << "the track's length in game time";
    EXPECT_NEAR(Time::realTime - realStart, 6.0, 0.04) << "twice as long in real time";
}

TEST_F(Sound, MissingClipsAndAnEmptyTrackListWarnOnceAndLeaveNothingPlaying) {
    SoundManager* sm = Make(R"("soundLists": [{"soundID": 3, "audioClipName": "NoSuchClang"}],
        "musicLists": [{"audioClipName": "NoSuchSong"}])");
    ASSERT_TRUE(sm);
    sm->CreateSoundPrefab(SoundID::Clash);
    // The second request for the same missing clip must add no second warning; the exact count of
    // three below would show it.
    sm->CreateSoundPrefab(SoundID::Clash);
    EXPECT_EQ(EffectObjects(), 0);
    sm->PlayMusic(sm->musicLists[0]);
    EXPECT_FALSE(sm->MusicSource->isPlaying());
    EXPECT_FALSE(sm->SetNextPlayMusic.running()) << "a missing track ends the chain";
    sm->musicLists.clear();
    // The list has no row left to pass, so a default-built one is used. The empty list is also
    // reported just once for the two calls.
    sm->PlayMusic(MusicList{});
    sm->PlayMusic(MusicList{});
    EXPECT_TRUE(audio.started.empty());
    std::vector<std::string> warnings;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Warning) warnings.push_back(e.text);
    ASSERT_EQ(warnings.size(), 3u) << "one per clip and one for the empty list";
    EXPECT_NE(warnings[0].find("Sound/UI/NoSuchClang"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Sound/NoSuchSong"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("musicLists is empty"), std::string::npos) << warnings[2];
}

TEST_F(Sound, SwitchingSoundOffCutsPlayingEffectsAndMusicComesBackWithItsSwitch) {
    SoundManager* sm = Shipped();
    ASSERT_TRUE(sm);
    ASSERT_TRUE(sm->MusicSource);
    EXPECT_TRUE(sm->MusicSource->isPlaying()) << "the template's menu loop plays from the start";
    PlaySoundEffect(SoundID::Win);
    EXPECT_EQ(sm->liveEffects(), 1);
    // The settings popup writes both keys.
    Prefs::SetString("SoundIndex", "0");
    Prefs::SetString("MusicIndex", "0");
    Frames(1);
    // The 3 s clip has only just started, so it was cut by the switch and did not run out.
    EXPECT_EQ(sm->liveEffects(), 0);
    EXPECT_FALSE(sm->MusicSource->isPlaying());
    Prefs::SetString("SoundIndex", "1");
    Prefs::SetString("MusicIndex", "1");
    Frames(1);
    EXPECT_TRUE(sm->MusicSource->isPlaying());
}

TEST_F(Sound, TheDuelLoopReplacesTheMenuLoopAndAskingTwiceDoesNotRestartIt) {
    SoundManager* sm = Shipped();
    ASSERT_TRUE(sm);
    // Drops the menu loop's own start, which Shipped has already caused.
    audio.started.clear();
    PlayMenuMusic();
    EXPECT_TRUE(audio.started.empty()) << "the menu loop already plays";
    PlayDuelMusic();
    PlayDuelMusic();
    EXPECT_EQ(audio.started, (std::vector<std::string>{"Sound/DuelLoop.wav"}));
    EXPECT_TRUE(sm->MusicSource->loop);
    PlayMenuMusic();
    EXPECT_EQ(audio.started.back(), "Sound/MenuLoop.wav");
    // No frame passes between the switch and the request, so the request itself has to honour the
    // key.
    Prefs::SetString("MusicIndex", "0");
    audio.started.clear();
    PlayDuelMusic();
    EXPECT_TRUE(audio.started.empty()) << "no loop while music is off";
}

TEST_F(Sound, EveryShippedEffectRowHasAClipThatDecodes) {
    SoundManager* sm = Shipped();
    ASSERT_TRUE(sm);
    std::vector<int> ids;
    for (const SoundList& row : sm->soundLists) {
        SCOPED_TRACE(row.audioClipName);
        std::string error;
        AudioClipHandle clip =
            AudioClips::Load(sm->SoundResourceName + "/" + row.audioClipName, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 5.0f) << "effects are short";
        ids.push_back(static_cast<int>(row.soundID));
    }
    // ChestOpen is taken as the highest id. An id added after it is not checked until this bound
    // moves. Several rows may share an id, as only its presence counts.
    for (int id = 0; id <= static_cast<int>(SoundID::ChestOpen); ++id)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "no clip for SoundID " << id;
    for (const MusicList* m : {&sm->MenuMusic, &sm->DuelMusic})
        EXPECT_TRUE(AudioClips::Load(sm->MusicResourceName + "/" + m->audioClipName));
    // The loads above and the manager's own start must leave no warning or error in the log.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// QuickSound(false) writes "0" and QuickSound(true) puts back the earlier text as it was, "on1"
// and the empty text included. Both take effect inside StartRoutine, as the key is read with no
// frame in between.
TEST_F(Sound, QuickSoundRestoresTheStoredTextExactly) {
    SoundManager* sm = Make("");
    ASSERT_TRUE(sm);
    SceneObject* all = world->CreateObject("All Audio Sources");
    SceneObject* child = world->CreateObject("speaker", all->transform());
    AudioSource* speaker = child->AddComponent<AudioSource>();
    for (const char* before : {"1", "0", "", "on1"}) {
        SCOPED_TRACE(before);
        Prefs::SetString("SoundIndex", before);
        sm->StartRoutine(sm->QuickSound(false));
        EXPECT_EQ(Prefs::GetString("SoundIndex"), "0");
        sm->StartRoutine(sm->QuickSound(true));
        EXPECT_EQ(Prefs::GetString("SoundIndex"), before);
        // The sources under "All Audio Sources" follow a different rule from the effects: only a
        // '0' in the text turns them off. The empty text therefore leaves the speaker on, though
        // effects do not play with it.
        EXPECT_EQ(speaker->enabled(), std::string(before).find('0') == std::string::npos);
        Frames(1);
    }
}

TEST_F(Sound, ASecondManagerRemovesItself) {
    SoundManager* first = Make("");
    ASSERT_TRUE(first);
    // The result is not kept: Make took the pointer before the frame in which the second manager
    // went.
    Make("");  // gone at the end of its first frame
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_EQ(world->FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(Sound, ThePlayHooksAreHarmlessWithoutAManager) {
    // Checks the precondition first: a manager left over from another test would make the calls
    // below prove nothing.
    ASSERT_EQ(SoundManager::Instance, nullptr);
    PlayUiClick();
    PlaySoundEffect(SoundID::Burst);
    PlayDuelMusic();
    EXPECT_TRUE(audio.started.empty());
    EXPECT_EQ(world->objectCount(), 0u);
}

// Needs python3 on the path and the source tree in place. The tool's exit status is the result,
// and any status but 0 fails the test.
TEST(SoundContent, TheCommittedClipsAreWhatTheToolWrites) {
    std::string cmd = std::string("python3 ") + RD_SOURCE_DIR + "/tools/gen_sound.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_sound.py and commit its output";
}

}  // namespace
}  // namespace riderduel
