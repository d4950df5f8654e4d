/*
 * Keeps the playing state of one source by its own clock and tells the output backend what to
 * sound. Play, PlayDelayed and PlayOneShot register the source with the AudioService, which then
 * calls Advance and SyncVolume once a frame until the source is idle. Advance alone decides when a
 * delay, a clip or a one-shot is over; the backend is not asked.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(AudioSource, NoBase) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("mute", &AudioSource::mute);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("pitch", &AudioSource::pitch);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("PlayDelayed", &AudioSource::PlayDelayed);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
    t.Operation("Stop", &AudioSource::Stop);
}

AudioService& AudioSource::Service() {
    if (!service_) service_ = &engine().Service<AudioService>();
    return *service_;
}

// The scale goes in before FinalVolume clamps: volume 0.8 with scale 2 gives 1.6, held to 1.
// Without a service nothing has played yet, so 0 will do.
float AudioSource::Volume(float scale) const {
    if (!service_) return 0;
    return service_->FinalVolume(volume * scale, mute);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    Stop();
    clip.path = value ? value->path : std::string();
    clip.value = std::move(value);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source on " + gameObject()->Path());
        return;
    }
    // Must be tested before the flags change. A paused source does not count as playing, so one
    // paused at 3 s starts its new voice at 3 s.
    if (isPlaying()) position_ = 0;
    StopVoice();
    if (!clip.value) {
        playing_ = paused_ = false;
        position_ = 0;
        return;
    }
    playing_ = true;
    paused_ = false;
    delayLeft_ = 0;
    StartVoice();
    Service().Track(this);
}

void AudioSource::PlayDelayed(float seconds) {
    // Written as a negation so that NaN also plays at once.
    if (!(seconds > 0)) {
        Play();
        return;
    }
    Stop();
    if (!isActiveAndEnabled() || !clip.value) return;
    playing_ = true;
    delayLeft_ = seconds;
    Service().Track(this);
}

void AudioSource::Pause() {
    // A pause during a PlayDelayed wait finds no voice to pause; the wait holds because Advance
    // returns early while paused_ is set.
    if (!playing_ || paused_) return;
    paused_ = true;
    if (!service_) return;
    if (voice_) service_->backend().Pause(voice_);
    for (auto& shot : oneShots_) service_->backend().Pause(shot.voice);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (!service_) return;
    if (voice_) service_->backend().Resume(voice_);
    for (auto& shot : oneShots_) service_->backend().Resume(shot.voice);
}

void AudioSource::Stop() {
    StopVoice();
    StopOneShots();
    playing_ = paused_ = false;
    position_ = 0;
    delayLeft_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> other, float volumeScale) {
    if (!other) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source on " + gameObject()->Path());
        return;
    }
    auto& service = Service();
    VoiceId voice = service.backend().Start(other, Volume(volumeScale), false, 1, 0);
    if (!voice) return;
    oneShots_.push_back({voice, volumeScale, other->length()});
    // Advance does not count one-shots down while the source is paused, so a new one has to wait
    // as well.
    if (paused_) service.backend().Pause(voice);
    service.Track(this);
}

void AudioSource::SetTime(float seconds) {
    float length = clip.value ? clip.value->length() : 0;
    position_ = std::clamp(seconds, 0.0f, length);
    if (!voice_) return;
    // The backend has no seek, so the voice is started afresh at the new position. With no voice,
    // as during a delay, the position is kept for the next StartVoice.
    StopVoice();
    StartVoice();
    if (paused_) service_->backend().Pause(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip.value) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// Remembers the clip, volume and pitch it sends, so Advance can notice a swapped clip and
// SyncVolume sends only changes. If the backend returns 0, the source still runs silently to its
// end.
void AudioSource::StartVoice() {
    auto& service = Service();
    voiceClip_ = clip.value;
    sentVolume_ = Volume();
    sentPitch_ = std::max(pitch, 0.0f);
    voice_ = service.backend().Start(voiceClip_, sentVolume_, loop, sentPitch_, position_);
}

void AudioSource::StopVoice() {
    if (voice_ && service_) service_->backend().Stop(voice_);
    voice_ = 0;
    voiceClip_.reset();
}

void AudioSource::StopOneShots() {
    if (service_)
        for (auto& shot : oneShots_) service_->backend().Stop(shot.voice);
    oneShots_.clear();
}

void AudioSource::SyncVolume() {
    if (!service_) return;
    float now = Volume();
    if (voice_ && now != sentVolume_) service_->backend().SetVolume(voice_, now);
    sentVolume_ = now;
    float speed = std::max(pitch, 0.0f);
    if (voice_ && speed != sentPitch_) service_->backend().SetPitch(voice_, speed);
    sentPitch_ = speed;
    for (auto& shot : oneShots_) service_->backend().SetVolume(shot.voice, Volume(shot.scale));
}

void AudioSource::Advance(float realSeconds) {
    if (!paused_) {
        for (auto& shot : oneShots_) shot.remaining -= realSeconds;
        std::erase_if(oneShots_, [&](const OneShot& shot) {
            if (shot.remaining > 1e-6f) return false;
            service_->backend().Stop(shot.voice);
            return true;
        });
    }
    if (!playing_ || paused_) return;
    // During a delay voiceClip_ is still empty, so the comparison counts only after the wait.
    if (clip.value != voiceClip_ && delayLeft_ <= 0) {
        Stop();  // someone swapped the clip under a playing source
        return;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= realSeconds;
        // Overshoot is not carried into the clip: a 0.5 s delay with 0.2 s frames ends on the
        // third, and the clip starts at position_.
        if (delayLeft_ > 1e-6f) return;
        delayLeft_ = 0;
        if (!clip.value) {
            Stop();
            return;
        }
        StartVoice();
        return;
    }
    float length = voiceClip_->length();
    // The position follows the pitch: at pitch 2 a frame of 0.1 s moves it 0.2 s, and a negative
    // pitch holds it still.
    position_ += realSeconds * std::max(pitch, 0.0f);
    if (position_ + 1e-6f < length) return;
    if (loop && length > 0) {
        // Keeps the overshoot, so 2.3 s into a 2 s loop becomes 0.3 s. The voice loops by itself
        // and is not restarted.
        position_ = std::fmod(position_, length);
        return;
    }
    Stop();
}

// Uses the backend passed in, since the service still holds the old one at this point. Old voices
// are not stopped here; they go with the old backend.
void AudioSource::MoveToBackend(AudioBackend& backend) {
    if (voice_) {
        sentVolume_ = Volume();
        sentPitch_ = std::max(pitch, 0.0f);
        voice_ = backend.Start(voiceClip_, sentVolume_, loop, sentPitch_, position_);
        if (paused_ && voice_) backend.Pause(voice_);
    }
    // One-shots are short; they do not survive a change of output.
    oneShots_.clear();
}

}  // namespace engine
