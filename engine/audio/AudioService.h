#pragma once
// The audio module of an engine: `engine.Service<AudioService>()`. It owns the output (silent
// by default; UseDevice for a real one), the one listener volume over everything, and moves
// every playing source on once per frame, at the start of the frame, by the frame's real time.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource;
class Engine;
class NullAudioBackend;

class AudioService {
public:
    explicit AudioService(Engine& engine);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Switching the output carries every playing source over at its position.
    NullAudioBackend& UseNull();
    // False, with one log line, when no audio device opens; the output is then the silent one.
    bool UseDevice();
    AudioBackend& backend() { return *backend_; }
    // The silent output's record of plays, or nullptr while a device plays.
    NullAudioBackend* nullBackend();

    // 0..1 over every source, the music included; applies to what is playing at once.
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);
    float FinalVolume(float sourceVolume, bool mute) const;

    // A sound that belongs to no source (a splash where the water lands): plays once at
    // `volume` x listener volume and ends with its clip. Sounds have no position in space here,
    // so `position` only says where it came from.
    VoiceId PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume = 1);

    // The app in the background: every sound holds where it is (clip ends and one-shot removals
    // wait too) until the output is resumed. What the game told each source is left alone.
    void SetOutputPaused(bool paused);
    bool outputPaused() const { return outputPaused_; }

    // Sources register while they have something to play.
    void Track(AudioSource* source);

private:
    struct Loose {
        VoiceId voice;
        float volume;
        float remaining;
    };
    void Update();
    void Replace(std::unique_ptr<AudioBackend> backend);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Loose> loose_;
    float listenerVolume_ = 1;
    bool outputPaused_ = false;
    int system_ = 0;
};

// The listener of the current engine: one volume over every sound.
struct AudioListener {
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine
