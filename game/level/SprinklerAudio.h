#pragma once
// The spray's sound: a press plays the start sound and schedules the loop to follow it at full
// volume; a release stops the start sound and fades the loop out (it keeps playing, silently).
// A press during a fade cancels it.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace game {

class SprinklerAudio : public engine::Component {
public:
    float fadeSpeed = 1;  // volume per second of game time
    engine::Ref<engine::AudioSource> audioStart;
    engine::Ref<engine::AudioSource> audioLoop;

    void Update() override;

private:
    engine::Coroutine FadeOut();
    engine::CoroutineId fadeOut_;
};

}  // namespace game
