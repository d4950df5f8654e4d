#pragma once
// Sound on a real device. OpenAL Soft mixes every voice (with its own pitch, so the engine can
// rev) into a loopback device; SDL's audio callback pulls that mix, sends it through the
// limiter and hands it to whatever SDL plays on (a sound card, Android's output, or the disk
// driver that tests record). Only this backend's .cpp sees SDL and OpenAL; without a sound card,
// SDL_AUDIODRIVER=dummy gives a device that mixes into nothing.
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Limiter.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    // nullptr, with one log line, when no device opens.
    static std::unique_ptr<OpenAlBackend> Open();
    ~OpenAlBackend() override;

    const char* Name() const override { return "openal"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                  float offsetSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    // Holds the device itself: nothing is mixed, so every voice waits where it is.
    void SetOutputPaused(bool paused) override;
    void Advance(double now, float realSeconds) override;

    // Voices still playing (paused ones included), and what a voice was last given; -1 when the
    // voice is not playing.
    int ActiveVoices() const { return static_cast<int>(voices_.size()); }
    float VoiceGain(VoiceId voice) const;
    float VoicePitch(VoiceId voice) const;
    // Whether a voice is silent for now: paused by the caller, or the whole output held.
    bool VoiceHeld(VoiceId voice) const;
    // Clips uploaded whole to the mixer right now: a clip's samples stay there only while it
    // plays. Compressed clips are streamed and never count.
    int LoadedClips() const { return static_cast<int>(buffers_.size()); }
    // Frames handed to the device so far (read from any thread).
    long long framesMixed() const { return framesMixed_.load(); }

private:
    struct Uploaded {
        std::shared_ptr<const AudioClip> clip;
        unsigned buffer = 0;
        int voices = 0;
    };
    struct Stream;
    struct Voice {
        unsigned source = 0;
        const AudioClip* clip = nullptr;
        std::unique_ptr<Stream> stream;  // compressed clips (the music) stream; others are uploaded whole
    };
    OpenAlBackend() = default;
    static void Mix(void* self, unsigned char* stream, int bytes);
    Uploaded* Upload(const std::shared_ptr<const AudioClip>& clip);
    std::unique_ptr<Stream> OpenStream(const std::shared_ptr<const AudioClip>& clip, bool loop, float offsetSeconds);
    static void Refill(Voice& voice);
    void Release(VoiceId voice);

    bool ownsSdlAudio_ = false;
    unsigned sdlDevice_ = 0;
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    int frequency_ = 44100;
    std::unique_ptr<Limiter> limiter_;  // touched only by the audio thread once the device runs
    std::vector<float> mix_;
    std::unordered_map<const AudioClip*, Uploaded> buffers_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
    bool outputPaused_ = false;
    std::atomic<long long> framesMixed_{0};
};

}  // namespace engine
