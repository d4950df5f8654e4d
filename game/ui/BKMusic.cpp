/*
 * Plays music on one source, numbered sounds on their own sources, and sounds named by a path and
 * voice lines on new tagged objects. Volumes are read from BrawnManager at the moment something
 * starts. Awake registers the component as the current player, which Instance then finds. The
 * voice loop is a chain: PlayVoice starts a clip, a coroutine waits out its length, and the
 * callback calls PlayVoice again until ClaerVoice breaks it.
 */
#include "game/ui/BKMusic.h"

#include <stdexcept>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/progress/BrawnManager.h"

namespace game {

SIREN_COMPONENT(BKMusic, engine::NoBase) {
    t.Field("bgmSource", &BKMusic::bgmSource);
    t.Field("BtnSources", &BKMusic::BtnSources);
    t.Field("talkVoiceRes", &BKMusic::talkVoiceRes);
    t.Field("isStopVoice", &BKMusic::isStopVoice);
    t.Operation("PlayMusic", &BKMusic::PlayMusic);
    t.Operation("StopMusic", &BKMusic::StopMusic);
    // The casts pick one overload each: the operation takes a path here, and PlayVoice below is
    // the one without arguments.
    t.Operation("PlaySound", static_cast<void (BKMusic::*)(std::string)>(&BKMusic::PlaySound));
    t.Operation("PlayVoice", static_cast<void (BKMusic::*)()>(&BKMusic::PlayVoice));
    t.Operation("ClaerVoice", &BKMusic::ClaerVoice);
    t.Operation("StopSounds", &BKMusic::StopSounds);
    t.Operation("OpenSounds", &BKMusic::OpenSounds);
}

engine::Ref<BKMusic>& BKMusic::instance() { return engine::Engine::Current().Service<CurrentSoundPlayer>().instance; }

BKMusic& BKMusic::Instance() {
    BKMusic* current = instance().Get();
    if (!current) throw std::logic_error("BKMusic: no sound player in the loaded scenes");
    return *current;
}

void BKMusic::Awake() {
    engine().Service<CurrentSoundPlayer>().instance = this;
    // Sound is on after every launch, whatever the settings switch stored last time.
    auto& progress = BrawnManager::Instance();
    progress.SoundValue(1.0f);
    progress.MusicValue(1.0f);
    engine::DontDestroyOnLoad(gameObject());
}

void BKMusic::PlayMusic(std::string res) {
    engine::AudioSource& music = *bgmSource;
    music.Pause();
    music.SetTime(0);
    // Volume and mute are set on each start because StopMusic leaves the source at volume 0 and
    // muted.
    music.volume = BrawnManager::Instance().MusicValue();
    music.mute = false;
    auto clip = engine::LoadClip(res);
    music.SetClip(clip);
    music.Play();
    engine::Log::Info("播放音乐" + (clip ? clip->path : std::string("null")));
}

void BKMusic::PlayTheme(std::string res) {
    engine::AudioSource& music = *bgmSource;
    // Both conditions are needed: after StopMusic the same path has to start again.
    if (music.isPlaying() && music.clip.path == res) return;
    PlayMusic(std::move(res));
}

void BKMusic::StopMusic() {
    engine::AudioSource& music = *bgmSource;
    music.Pause();
    music.SetTime(0);
    music.volume = 0;
    music.mute = true;
    music.Stop();
}

void BKMusic::PlaySound(std::string res) { PlaySound(std::move(res), 1.0f); }

void BKMusic::PlaySound(std::string res, float desTime) {
    engine::AudioSource* source = PlayOnTemp(engine::LoadClip(res));
    // The delay counts from this call, whatever the clip's length, so the one-second default suits
    // short sounds only.
    engine::Destroy(source->gameObject(), desTime);
}

void BKMusic::PlaySound(int num) {
    // at() throws std::out_of_range for a bad number; a negative one becomes a huge index and
    // throws too. The rewind below makes a quick second press start the sound afresh.
    engine::AudioSource& source = *BtnSources.at(static_cast<size_t>(num));
    source.Pause();
    source.SetTime(0);
    source.volume = BrawnManager::Instance().SoundValue();
    source.mute = false;
    source.loop = false;
    source.Play();
}

void BKMusic::PlayVoice() {
    // Both ends count, so talkVoiceRes needs at least four names or at() can throw.
    int index = engine().random().RangeInclusive(0, 3);
    engine::AudioSource* source = PlayOnTemp(engine::LoadClip("Sounds/" + talkVoiceRes.at(static_cast<size_t>(index))));
    // Returning before a coroutine is started is what ends the loop.
    if (isStopVoice) {
        engine::Destroy(source->gameObject());
        return;
    }
    // Held weakly, since ClaerVoice or a scene change may remove the object during the wait.
    engine::Ref<engine::GameObject> line = source->gameObject();
    float length = source->clip ? source->clip->length() : 0.0f;
    StartCoroutine(AudioPlayFinished(length, [this, line] {
        // The next line starts first and the old object goes a second later: a 2.5 s clip hands
        // over at 2.5 s and its object is removed at about 3.5 s.
        PlayVoice();
        if (line) engine::Destroy(line.Get(), 1.0f);
    }));
}

void BKMusic::PlayVoice(std::vector<std::shared_ptr<engine::AudioClip>> audioClips) {
    if (audioClips.empty()) throw std::invalid_argument("BKMusic.PlayVoice: no clips to pick from");
    int index = engine().random().Range(0, static_cast<int>(audioClips.size()));
    engine::AudioSource* source = PlayOnTemp(audioClips[static_cast<size_t>(index)]);
    if (isStopVoice) {
        engine::Destroy(source->gameObject());
        return;
    }
    engine::Ref<engine::GameObject> line = source->gameObject();
    float length = source->clip ? source->clip->length() : 0.0f;
    // The list is captured by value, because it must outlive this call and be handed to the next
    // round.
    StartCoroutine(MoreAudioPlayFinished(length, audioClips, [this, line, audioClips] {
        PlayVoice(audioClips);
        if (line) engine::Destroy(line.Get(), 1.0f);
    }));
}

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once it suspends.
engine::Coroutine BKMusic::AudioPlayFinished(float time, std::function<void()> callback) {
    co_await engine::Wait(time);
    callback();
}

engine::Coroutine BKMusic::MoreAudioPlayFinished(float time, std::vector<std::shared_ptr<engine::AudioClip>>,
                                                 std::function<void()> callback) {
    co_await engine::Wait(time);
    callback();
}

void BKMusic::ClaerVoice() {
    // Stops the pending waits, whose callbacks would start the next line; the flag then keeps a
    // later PlayVoice from looping.
    StopAllCoroutines();
    isStopVoice = true;
    for (engine::GameObject* temp : engine::GameObject::FindGameObjectsWithTag(kTempTag)) {
        // Silent from now on, not only from the end of the frame when the object goes.
        if (auto* source = temp->GetComponent<engine::AudioSource>()) source->Stop();
        engine::Destroy(temp);
    }
}

void BKMusic::StopSounds() {
    // The listener silences what is already playing, while the stored zeros below apply to sounds
    // started later.
    engine::AudioListener::SetVolume(0);
    auto& progress = BrawnManager::Instance();
    progress.MusicValue(0);
    progress.SoundValue(0);
    ClaerVoice();
}

void BKMusic::OpenSounds() {
    engine::AudioListener::SetVolume(1);
    auto& progress = BrawnManager::Instance();
    progress.MusicValue(1);
    progress.SoundValue(1);
}

// The volume is read once, so a later change of the setting does not reach a sound already
// playing. The caller must arrange for the object's removal.
engine::AudioSource* BKMusic::PlayOnTemp(std::shared_ptr<engine::AudioClip> clip) {
    auto* temp = engine::GameObject::Create(kTempName);
    temp->SetTag(kTempTag);
    auto* source = temp->AddComponent<engine::AudioSource>();
    source->SetClip(std::move(clip));
    source->volume = BrawnManager::Instance().SoundValue();
    source->Play();
    return source;
}

}  // namespace game
