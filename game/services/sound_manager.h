#pragma once
// The game's music and sound effects.
//
// Music: `MusicSource` plays what its template gives it (the calm menu loop); `PlayLoop` swaps in
// the duel loop and back. `PlayMusic` starts the track chain of `musicLists` at a random track,
// then plays them in order, wrapping, each scheduled for the end of the one before (game time).
// Effects: `CreateSoundPrefab(id)` creates one `SoundPrefab` instance per matching row of
// `soundLists`, which is destroyed when its clip has played once.
//
// The stored texts "SoundIndex" (effects play only while it contains "1") and "MusicIndex" (the
// music source is on unless it contains "0"; the chain runs only while it contains "1") are read
// at every operation and watched every frame, so the settings popup's switch is followed at
// once: music stops or comes back, playing effects are cut.
//
// Clip paths: a track is `MusicResourceName` + "/" + `audioClipName`, an effect
// `SoundResourceName` + "/" + `audioClipName`. A missing clip is one warning naming it, and
// nothing is left playing or alive for it. Clips are decoded when played; their files are read
// in the background when the manager first runs and stay in memory (a few MB).
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "game/services/sound_id.h"

namespace riderduel {

struct MusicList {
    std::string audioClipName;
    float musicVolume = 1;  // 0..1
    float musicLowVolume = 0;
    float musicLowVolumeInMenu = 0;

    template <class V>
    void fields(V& v) {
        v("audioClipName", audioClipName);
        v("musicVolume", musicVolume);
        v("musicLowVolume", musicLowVolume);
        v("musicLowVolumeInMenu", musicLowVolumeInMenu);
    }
};

struct SoundList {
    SoundID soundID = SoundID::Click;
    std::string audioClipName;
    float volume = 1;  // 0..1
    bool loopActive = false;

    template <class V>
    void fields(V& v) {
        v("soundID", soundID);
        v("audioClipName", audioClipName);
        v("volume", volume);
        v("loopActive", loopActive);
    }
};

class SoundManager : public rd::Component {
public:
    static inline SoundManager* Instance = nullptr;

    rd::Ref<rd::AudioSource> MusicSource;
    std::vector<MusicList> musicLists;
    int MusicIndex = 0;
    std::string MusicResourceName = "Sound";
    std::string SoundResourceName = "Sound/UI";
    std::vector<SoundList> soundLists;
    std::string SoundPrefab;  // asset path of the template carrying an AudioSource
    rd::RoutineHandle SetNextPlayMusic;
    std::string tempSoundIndex;
    // The two loops `PlayLoop` is given by the game (clip names in the music folder).
    MusicList MenuMusic;
    MusicList DuelMusic;

    template <class V>
    void fields(V& v) {
        v("MusicSource", MusicSource);
        v("musicLists", musicLists);
        v("MusicIndex", MusicIndex);
        v("MusicResourceName", MusicResourceName);
        v("SoundResourceName", SoundResourceName);
        v("soundLists", soundLists);
        v("SoundPrefab", SoundPrefab);
        v("tempSoundIndex", tempSoundIndex);
        v("MenuMusic", MenuMusic);
        v("DuelMusic", DuelMusic);
    }

    void OnWake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreateSoundPrefab(SoundID soundID);
    void CheckSoundSystem();
    void PlayMusic(const MusicList& musicList);
    rd::Routine SetNextMusic(float time);
    void NextPlayMusic();
    void MusicBackgroundVolumeSetting(float volume);
    void CheckRadioButton();
    rd::Routine QuickSound(bool returnBackState);

    // Loops `music` on the music source unless it already plays it; cancels the track chain.
    // Nothing while music is off.
    void PlayLoop(const MusicList& music);

    // Effects alive now (tests and the debug overlay).
    int liveEffects() const;

private:
    bool EffectsOn() const;
    bool MusicAllowed() const;
    // Loads `clipName` from the music folder onto the source and plays it; false (warned once)
    // when the clip is missing, with the source stopped.
    bool StartTrack(const std::string& clipName, float volume, bool loop);
    void CutEffects();
    void AgeEffects();

    std::shared_ptr<const rd::Asset> prefab_;  // kept loaded across the per-call release
    // The clips' file bytes, read off the frame at the first run and kept, so that playing a clip
    // costs its decode and nothing more.
    std::vector<std::shared_ptr<rd::AssetRequest>> prefetch_;
    struct LiveEffect {
        rd::Ref<rd::SceneObject> object;
        float remaining = 0;  // game seconds of its clip still to play
    };
    // Effects count down in game time but hold while the application is paused (their voices
    // are held by the audio backend), so a pause does not cut them short.
    std::vector<LiveEffect> effects_;
    std::string seenSound_, seenMusic_;
    std::string loopPlaying_;  // the clip name PlayLoop last started ("" for the chain/template)
};

}  // namespace riderduel
