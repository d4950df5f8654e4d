#pragma once
// The silent output of headless runs and tests. It plays nothing and remembers everything: every
// voice with its clip, volumes, loop flag, when it started, how long it sounded and when it ended,
// so a test can ask "did the click play after the action, how loud, and for how long".
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
    VoiceId voice = 0;
    std::string clip;          // the clip's resource path
    float startVolume = 0;     // final volume when it started
    float volume = 0;          // final volume now (or when it ended)
    bool loop = false;
    float pitch = 1;           // now (or when it ended)
    float offset = 0;          // seconds into the clip where it started
    double startTime = 0;      // real seconds since the engine started
    long long startFrame = 0;  // engine frame in which it started
    double playedSeconds = 0;  // real seconds it sounded, pauses excluded
    double stopTime = -1;      // -1 while it has not ended
    bool paused = false;

    bool playing() const { return stopTime < 0; }
    // Playing, unpaused and above silence: what a player would hear while the output runs.
    bool audible() const { return playing() && !paused && volume > 0; }
};

struct Time;

class NullAudioBackend final : public AudioBackend {
public:
    // `clock` is the engine's time, for the frame a voice starts in.
    explicit NullAudioBackend(const Time& clock) : clock_(clock) {}
    const char* Name() const override { return "null"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                  float offsetSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetOutputPaused(bool paused) override { outputPaused_ = paused; }
    void Advance(double now, float realSeconds) override;
    bool outputPaused() const { return outputPaused_; }

    // Every voice ever started, oldest first.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    std::vector<const PlayRecord*> PlaysOf(std::string_view clip) const;
    // The newest voice of `clip`, or nullptr.
    const PlayRecord* Last(std::string_view clip) const;
    const PlayRecord* Find(VoiceId voice) const;
    int PlayingCount() const;
    void Clear() { plays_.clear(); }

private:
    PlayRecord* Mutable(VoiceId voice);
    const Time& clock_;
    std::vector<PlayRecord> plays_;
    VoiceId nextVoice_ = 1;
    double now_ = 0;
    bool outputPaused_ = false;
};

}  // namespace engine
