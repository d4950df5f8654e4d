#pragma once
// What the audio service asks of a sound output. A voice is one clip playing once or in a loop;
// the service keeps positions, delays and clip ends itself (so every backend agrees on them), and
// the backend only makes the sound. Volumes given here are final: source volume x mute x listener.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = int;  // 0 = no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Starts `clip` at `offsetSeconds` into it. Returns 0 when it cannot play.
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                          float offsetSeconds) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Playback speed: 2 plays an octave up and twice as fast.
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Ends the voice; an unknown or finished voice is ignored.
    virtual void Stop(VoiceId voice) = 0;
    // Holds the whole output (the app went to the background) without touching what each voice
    // was told: a voice paused before stays paused after, and voices started meanwhile wait too.
    virtual void SetOutputPaused(bool paused) = 0;
    // Once per frame before the sources move on: `now` is real seconds since the engine started,
    // `realSeconds` the real length of the frame that just passed.
    virtual void Advance(double now, float realSeconds) {}
};

}  // namespace engine
