/*
 * Drives one music source and a set of short-lived effect objects, both steered by two stored
 * texts. Update compares those texts with the copies last seen and, on a change, switches the
 * source or destroys the playing effects. Music runs in one of two modes that share the source: a
 * chain, where a started track schedules a routine that starts the next, and a loop, which cancels
 * that routine. StartTrack is the step common to both. An effect is a template instance whose
 * remaining time is counted down until it is destroyed.
 */
#include "game/services/sound_manager.h"

#include "engine/audio/audio_clips.h"
#include "engine/core/application.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

namespace {

bool Has(const std::string& text, char c) {
    return text.find(c) != std::string::npos;
}

}  // namespace

void SoundManager::OnWake() {
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
        // The extra manager must not go on to take over Instance or be kept across scenes.
        return;
    }
    Instance = this;
    KeepAcrossScenes(sceneObject());
}

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Start() {
    // A clip that is not there is warned about once, when it is played.
    auto prefetch = [this](const std::string& folder, const std::string& name) {
        // Only a named clip whose path resolves is queued; the request is held in prefetch_ so
        // that Update can poll it.
        std::string path = folder + "/" + name, file, error;
        if (!name.empty() && Assets::Resolve(path, file, error))
            prefetch_.push_back(Assets::LoadAsync(path));
    };
    for (const SoundList& row : soundLists) prefetch(SoundResourceName, row.audioClipName);
    for (const MusicList& track : musicLists) prefetch(MusicResourceName, track.audioClipName);
    prefetch(MusicResourceName, MenuMusic.audioClipName);
    prefetch(MusicResourceName, DuelMusic.audioClipName);
    CheckSoundSystem();
    // These are the baseline for Update, which reacts only to a text that changes after this
    // point.
    seenMusic_ = Prefs::GetString(MusicIndexKey());
    seenSound_ = Prefs::GetString(SoundIndexKey());
    // The template's own clip is the menu loop: asking for it again must not restart it.
    if (AudioSource* src = MusicSource.get())
        if (!MenuMusic.audioClipName.empty() &&
            src->clipName == MusicResourceName + "/" + MenuMusic.audioClipName)
            loopPlaying_ = MenuMusic.audioClipName;
}

void SoundManager::Update() {
    AgeEffects();
    // Polling completes the background reads (a missing file is warned about when played).
    for (const auto& request : prefetch_) request->isDone();
    std::string music = Prefs::GetString(MusicIndexKey());
    if (music != seenMusic_) {
        seenMusic_ = std::move(music);
        CheckSoundSystem();
    }
    std::string sound = Prefs::GetString(SoundIndexKey());
    if (sound != seenSound_) {
        seenSound_ = std::move(sound);
        if (!EffectsOn()) CutEffects();
    }
}

bool SoundManager::EffectsOn() const {
    return Has(Prefs::GetString(SoundIndexKey()), '1');
}

// Stricter than CheckSoundSystem: with an empty stored text the source stays enabled, since there
// is no '0', but no track or loop is started, since there is no '1'.
bool SoundManager::MusicAllowed() const {
    return Has(Prefs::GetString(MusicIndexKey()), '1');
}

void SoundManager::CheckSoundSystem() {
    if (AudioSource* src = MusicSource.get())
        src->SetEnabled(!Has(Prefs::GetString(MusicIndexKey()), '0'));
}

void SoundManager::CreateSoundPrefab(SoundID soundID) {
    // Runs before the switch is checked, so unused assets and clips are released even while
    // effects are off.
    Assets::UnloadUnused();
    AudioClips::ForgetUnused();
    if (!EffectsOn()) return;
    // Entries whose object is gone are dropped here; AgeEffects destroys objects but leaves their
    // entries in the list.
    std::erase_if(effects_, [](const LiveEffect& e) { return !e.object.get(); });
    std::string error;
    if (!prefab_ || prefab_->path() != SoundPrefab) prefab_ = Assets::Load(SoundPrefab, &error);
    const Template* prefab = prefab_ ? prefab_->AsTemplate() : nullptr;
    if (!prefab) {
        Log::WarningOnce(Str("SoundManager: SoundPrefab \"", SoundPrefab,
                             "\" cannot be built; effects stay silent (", error, ")"));
        return;
    }
    // Several rows may share an identity, and each matching one gets its own instance; a row with
    // a missing clip is skipped without holding up the rest.
    for (const SoundList& row : soundLists) {
        if (row.soundID != soundID) continue;
        std::string path = SoundResourceName + "/" + row.audioClipName;
        AudioClipHandle clip = AudioClips::Load(path, &error);
        if (!clip) {
            Log::WarningOnce(
                Str("SoundManager: effect ", static_cast<int>(soundID), " stays silent: ", error));
            continue;
        }
        SceneObject* go = CreateInstance(*prefab);
        AudioSource* source = go ? go->FindInChildren<AudioSource>() : nullptr;
        if (!source) {
            if (go) rd::Destroy(go);
            Log::WarningOnce(Str("SoundManager: SoundPrefab \"", SoundPrefab,
                                 "\" carries no AudioSource; effects stay silent"));
            // Leaves the whole loop, because further rows would be built from the same template
            // and lack the source too.
            return;
        }
        source->clip = clip;
        source->volume = row.volume;
        source->loop = row.loopActive;
        source->Play();
        // A looping effect is cut after one length, like every other.
        effects_.push_back({Ref<SceneObject>(go), clip->length()});
    }
}

bool SoundManager::StartTrack(const std::string& clipName, float volume, bool loop) {
    AudioSource* src = MusicSource.get();
    if (!src) {
        Log::WarningOnce("SoundManager: no MusicSource; music stays silent");
        return false;
    }
    std::string path = MusicResourceName + "/" + clipName, error;
    AudioClipHandle clip = AudioClips::Load(path, &error);
    if (!clip) {
        Log::WarningOnce(Str("SoundManager: music stays silent: ", error));
        src->Stop();
        src->clip = nullptr;
        return false;
    }
    src->clip = clip;
    src->volume = volume;
    src->loop = loop;
    src->Play();
    return true;
}

void SoundManager::PlayMusic(const MusicList& musicList) {
    if (!MusicAllowed()) return;
    if (musicLists.empty()) {
        Log::WarningOnce("SoundManager: musicLists is empty; PlayMusic plays nothing");
        if (AudioSource* src = MusicSource.get()) src->Stop();
        return;
    }
    MusicIndex = Random::Range(0, static_cast<int>(musicLists.size()));
    loopPlaying_.clear();
    // The argument gives only the volume of this first track; its clip name is not used, and later
    // tracks play at their own musicVolume.
    bool playing = StartTrack(musicLists[MusicIndex].audioClipName, musicList.musicVolume, false);
    // The pending follow-up is cancelled even when the track failed to start; two live routines
    // would advance the chain twice.
    StopRoutine(SetNextPlayMusic);
    SetNextPlayMusic = {};
    if (!playing) return;
    SetNextPlayMusic =
        StartRoutine(SetNextMusic(MusicSource->clip->length()), "SoundManager.SetNextMusic");
}

Routine SoundManager::SetNextMusic(float time) {
    co_await Wait(time);
    NextPlayMusic();
}

void SoundManager::NextPlayMusic() {
    // If music is off when a track ends, nothing further is scheduled and the chain stops here.
    if (!MusicAllowed()) return;
    Assets::UnloadUnused();
    AudioClips::ForgetUnused();
    if (musicLists.empty()) return;
    // With three tracks, index 2 steps to 3 and wraps to 0.
    if (++MusicIndex >= static_cast<int>(musicLists.size())) MusicIndex = 0;
    const MusicList& track = musicLists[MusicIndex];
    loopPlaying_.clear();
    bool playing = StartTrack(track.audioClipName, track.musicVolume, false);
    StopRoutine(SetNextPlayMusic);
    SetNextPlayMusic = {};
    // A missing track ends the chain rather than spinning through the list every frame.
    if (!playing) return;
    SetNextPlayMusic =
        StartRoutine(SetNextMusic(MusicSource->clip->length()), "SoundManager.SetNextMusic");
}

void SoundManager::PlayLoop(const MusicList& music) {
    if (!MusicAllowed() || music.audioClipName.empty()) return;
    AudioSource* src = MusicSource.get();
    // A loop already running is left untouched, so it neither restarts nor takes a new volume.
    if (src && loopPlaying_ == music.audioClipName && src->isPlaying()) return;
    StopRoutine(SetNextPlayMusic);
    SetNextPlayMusic = {};
    // A failed start leaves the name empty, so the next call tries again instead of taking the
    // loop for playing.
    loopPlaying_ = StartTrack(music.audioClipName, music.musicVolume, true) ? music.audioClipName
                                                                            : std::string();
}

void SoundManager::MusicBackgroundVolumeSetting(float volume) {
    if (AudioSource* src = MusicSource.get()) src->volume = volume;
}

void SoundManager::CheckRadioButton() {
    // Flips the source only; the stored text is not written, so the next CheckSoundSystem sets the
    // source by that text again.
    if (AudioSource* src = MusicSource.get()) src->SetEnabled(!src->enabled());
}

Routine SoundManager::QuickSound(bool returnBackState) {
    if (!returnBackState) {
        // The two calls belong in order: false saves the current text and stores "0", true writes
        // the saved text back. A second false in between would save the "0" itself and lose the
        // earlier choice.
        tempSoundIndex = Prefs::GetString(SoundIndexKey());
        Prefs::SetString(SoundIndexKey(), "0");
        CheckSoundSystem();
    } else {
        Prefs::SetString(SoundIndexKey(), tempSoundIndex);
        CheckSoundSystem();
        bool off = Has(Prefs::GetString(SoundIndexKey()), '0');
        // Only active objects with exactly this name count, and only AudioSources on their direct
        // children are switched.
        for (const auto& object : world().objects()) {
            SceneObject* go = object.get();
            if (go->name != "All Audio Sources" || !go->activeInTree()) continue;
            for (Transform* child : go->transform()->children())
                if (AudioSource* s = child->sceneObject()->GetComponent<AudioSource>())
                    s->SetEnabled(!off);
        }
    }
    co_await NextFrame();
}

void SoundManager::CutEffects() {
    for (LiveEffect& effect : effects_)
        if (SceneObject* go = effect.object.get()) rd::Destroy(go);
    effects_.clear();
}

void SoundManager::AgeEffects() {
    if (Application::isPaused) return;
    for (LiveEffect& effect : effects_) {
        SceneObject* go = effect.object.get();
        if (!go || go->destroyRequested()) continue;
        // A clip of 1.5 seconds at 0.5 per frame goes to 1.0, 0.5 and 0, and its object is
        // destroyed on the third frame.
        effect.remaining -= Time::delta;
        if (effect.remaining <= 0) rd::Destroy(go);
    }
}

int SoundManager::liveEffects() const {
    int n = 0;
    // The list may still hold entries whose objects are gone or going, so its size would count too
    // many.
    for (const LiveEffect& effect : effects_)
        if (SceneObject* go = effect.object.get(); go && !go->destroyRequested()) ++n;
    return n;
}

}  // namespace riderduel
