#pragma once
// Sound through SDL_mixer: one mixer channel per voice, the channel volume set from the final
// volume. Pitch is not applied (the mixer has no resampling per channel). Only this backend's
// .cpp sees SDL; without a sound card, SDL_AUDIODRIVER=dummy gives a device that mixes into
// nothing.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    // nullptr, with one log line, when the device does not open.
    static std::unique_ptr<SdlMixerBackend> Open();
    ~SdlMixerBackend() override;

    const char* Name() const override { return "sdl_mixer"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                  float offsetSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetOutputPaused(bool paused) override;
    void Advance(double now, float realSeconds) override;

    // Voices the mixer is still playing (paused ones included).
    int ActiveVoices() const { return static_cast<int>(voices_.size()); }
    // The mixer volume (0..128) of a voice's channel, or -1 when it is not playing.
    int ChannelVolume(VoiceId voice) const;
    // Whether the mixer holds the voice's channel (by the caller or the output pause).
    bool ChannelPaused(VoiceId voice) const;

private:
    struct Cached {
        std::shared_ptr<const AudioClip> clip;  // kept alive as long as its chunk
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel;
        Mix_Chunk* tail;  // a started-late voice plays a view into its clip's chunk; owned here
        bool paused = false;  // by the caller; the output pause is apart
    };
    SdlMixerBackend(bool ownsSdlAudio, int frequency, int frameBytes);
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip);
    const Voice* Find(VoiceId voice) const;
    void Release(VoiceId voice);
    int PlayOnFreeChannel(Mix_Chunk* chunk, bool loop);

    bool ownsSdlAudio_;
    int frequency_;
    int frameBytes_;
    std::unordered_map<const AudioClip*, Cached> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;
    VoiceId nextVoice_ = 1;
    bool outputPaused_ = false;
};

}  // namespace engine
