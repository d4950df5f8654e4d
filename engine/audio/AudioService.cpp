#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

namespace engine {

AudioService::AudioService(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>(engine.time())) {
    RegisterClipLoader(engine_.resources());
    // Before any game logic of the frame, so a sound started during a frame first moves on in
    // the next one, by the time that actually passed.
    system_ = engine_.AddSystem(FrameSystem::Audio, [this] { Update(); });
}

AudioService::~AudioService() { engine_.RemoveSystem(system_); }

NullAudioBackend& AudioService::UseNull() {
    auto silent = std::make_unique<NullAudioBackend>(engine_.time());
    auto& ref = *silent;
    Replace(std::move(silent));
    return ref;
}

bool AudioService::UseDevice() {
    auto device = OpenAlBackend::Open();
    if (!device) {
        if (!nullBackend()) UseNull();
        return false;
    }
    Replace(std::move(device));
    return true;
}

NullAudioBackend* AudioService::nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioService::Replace(std::unique_ptr<AudioBackend> backend) {
    backend->SetOutputPaused(outputPaused_);
    backend->Advance(engine_.time().unscaledTime, 0);
    for (auto& ref : sources_)
        if (auto* source = ref.Get()) source->MoveToBackend(*backend);
    loose_.clear();
    // The old output goes only now: the new one is playing everything it played.
    backend_.swap(backend);
}

float AudioService::FinalVolume(float sourceVolume, bool mute) const {
    if (mute) return 0;
    return std::clamp(sourceVolume, 0.0f, 1.0f) * listenerVolume_;
}

void AudioService::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (auto& ref : sources_)
        if (auto* source = ref.Get()) source->SyncVolume();
    for (auto& sound : loose_) backend_->SetVolume(sound.voice, FinalVolume(sound.volume, false));
}

VoiceId AudioService::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 /*position*/, float volume) {
    if (!clip) return 0;
    VoiceId voice = backend_->Start(clip, FinalVolume(volume, false), false, 1, 0);
    if (voice) loose_.push_back({voice, volume, clip->length()});
    return voice;
}

void AudioService::Track(AudioSource* source) {
    if (source->tracked_) return;
    source->tracked_ = true;
    sources_.emplace_back(source);
}

void AudioService::SetOutputPaused(bool paused) {
    outputPaused_ = paused;
    backend_->SetOutputPaused(paused);
}

void AudioService::Update() {
    // A held output plays nothing, so nothing moves on: a clip ends as late as it was held.
    const float dt = outputPaused_ ? 0.0f : engine_.time().unscaledDeltaTime;
    backend_->Advance(engine_.time().unscaledTime, dt);

    for (auto& sound : loose_) sound.remaining -= dt;
    std::erase_if(loose_, [&](const Loose& sound) {
        if (sound.remaining > 1e-6f) return false;
        backend_->Stop(sound.voice);
        return true;
    });

    // A source may start others while it moves on (a finished clip's handler); those join the
    // list behind and move on from the next frame.
    for (size_t i = 0, n = sources_.size(); i < n; ++i) {
        AudioSource* source = sources_[i].Get();
        if (!source) continue;
        source->Advance(dt);
        source->SyncVolume();
    }
    std::erase_if(sources_, [](const Ref<AudioSource>& ref) {
        AudioSource* source = ref.Get();
        if (!source) return true;
        if (!source->Idle()) return false;
        source->tracked_ = false;
        return true;
    });
}

float AudioListener::volume() { return Engine::Current().Service<AudioService>().listenerVolume(); }

void AudioListener::SetVolume(float volume) { Engine::Current().Service<AudioService>().SetListenerVolume(volume); }

}  // namespace engine
