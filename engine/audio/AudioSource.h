#pragma once
// A sound on an object: one clip at a time, plus one-shots layered over it.
//
// Time: playback runs on real time and is not slowed or stopped by the time scale, so a click on
// the pause panel (time scale 0) is heard in full. A PlayDelayed wait runs on real time too: it
// is there to start a loop when a start sound (which plays on real time) has ended. What follows
// game time is whoever removes a sound's object (Destroy(object, seconds)).
//
// Play starts the clip from time(): 0 after Stop, after the clip ended and after SetClip; where it
// stood after Pause; what SetTime set. Play on a source that is playing restarts from 0.
// isPlaying is true from Play (or PlayDelayed) until Stop or the clip's end, and false while
// paused. A clip that ends stops the source unless it loops. Disabling the source stops it;
// enabling it with playOnAwake and a clip plays it. A missing clip plays nothing, silently.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioService;

class AudioSource final : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;  // 0..1
    bool mute = false;  // plays on, unheard
    bool loop = false;
    bool playOnAwake = true;
    float pitch = 1;  // playback speed, followed while playing (the engine revs with it)

    // Replaces the clip; a playing clip stops and the position goes back to 0.
    void SetClip(std::shared_ptr<AudioClip> value);
    void SetClip(std::string_view path) { SetClip(LoadClip(path)); }

    void Play();
    void PlayDelayed(float seconds);
    void Pause();
    void UnPause();
    void Stop();
    // Plays `other` once over whatever this source plays, at volume x volumeScale; it leaves the
    // source's clip alone, follows its volume and pause, and ends with its clip or on Stop.
    void PlayOneShot(std::shared_ptr<AudioClip> other, float volumeScale = 1);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return position_; }
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioService;
    struct OneShot {
        VoiceId voice;
        float scale;
        float remaining;  // seconds of clip left
    };
    // Called by the service once per frame with the frame's real length.
    void Advance(float realSeconds);
    // Sends volume and pitch changes to the output.
    void SyncVolume();
    void MoveToBackend(AudioBackend& backend);
    bool Idle() const { return !playing_ && oneShots_.empty(); }

    AudioService& Service();
    void StartVoice();
    void StopVoice();
    void StopOneShots();
    float Volume(float scale = 1) const;

    AudioService* service_ = nullptr;
    std::shared_ptr<const AudioClip> voiceClip_;  // what the voice plays; a changed `clip` ends it
    VoiceId voice_ = 0;
    float sentVolume_ = -1;
    float sentPitch_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    bool tracked_ = false;
    float position_ = 0;
    float delayLeft_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
