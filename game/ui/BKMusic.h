#pragma once
// The game's one sound player: the background music on its own source, one-shot sounds on
// throw-away objects, the spoken voice loop, and the sound switch of the settings panel. It sits
// on a scene object created before the start scene's entry runs and survives every scene load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

class BKMusic : public engine::Component {
public:
    // The sound player of the running engine that was created last; empty once it is gone.
    static engine::Ref<BKMusic>& instance();

    engine::Ref<engine::AudioSource> bgmSource;
    std::vector<engine::Ref<engine::AudioSource>> BtnSources;
    // Names under "Sounds/"; the voice loop without arguments picks among the first four.
    std::vector<std::string> talkVoiceRes;
    bool isStopVoice = false;

    // Throws std::logic_error when no sound player exists (a scene without one): the engine's
    // guard then logs the failing handler instead of the game touching a dead object.
    static BKMusic& Instance();

    void Awake() override;

    void PlayMusic(std::string res);
    void StopMusic();
    // The menu and the levels each have a theme: plays `res` from its start through PlayMusic,
    // unless it is what the music source plays already (a restarted level keeps its music going).
    void PlayTheme(std::string res);
    // A one-shot on its own temporary object, removed after `desTime` seconds of game time.
    void PlaySound(std::string res);
    void PlaySound(std::string res, float desTime);
    void PlaySound(int num);
    void PlayVoice();
    void PlayVoice(std::vector<std::shared_ptr<engine::AudioClip>> audioClips);
    void ClaerVoice();
    void StopSounds();
    void OpenSounds();

    engine::Coroutine AudioPlayFinished(float time, std::function<void()> callback);
    engine::Coroutine MoreAudioPlayFinished(float time, std::vector<std::shared_ptr<engine::AudioClip>> audioClips,
                                            std::function<void()> callback);

    static constexpr const char* kTempName = "SoundTempObj";
    static constexpr const char* kTempTag = "TempSounds";

private:
    // A new "SoundTempObj" playing `clip` at the stored sound volume.
    engine::AudioSource* PlayOnTemp(std::shared_ptr<engine::AudioClip> clip);
};

// Which sound player is the current one; it lives with the engine, so a new engine has none.
struct CurrentSoundPlayer {
    explicit CurrentSoundPlayer(engine::Engine&) {}
    engine::Ref<BKMusic> instance;
};

}  // namespace game
