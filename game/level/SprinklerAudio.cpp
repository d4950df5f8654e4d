/*
 * Drives two audio sources from the mouse button, with a coroutine for the fade whose id is kept
 * so that the next press or release can stop it.
 */
#include "game/level/SprinklerAudio.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace game {

SIREN_COMPONENT(SprinklerAudio, engine::NoBase) {
    t.Field("fadeSpeed", &SprinklerAudio::fadeSpeed);
    t.Field("audioStart", &SprinklerAudio::audioStart);
    t.Field("audioLoop", &SprinklerAudio::audioLoop);
}

void SprinklerAudio::Update() {
    auto& input = engine().Service<engine::Input>();
    if (input.GetMouseButtonDown(0)) {
        audioStart->Play();
        // The old fade has to end before the volume returns to 1, or it would go on lowering the
        // new loop.
        if (fadeOut_) StopCoroutine(fadeOut_);
        fadeOut_ = {};
        audioLoop->volume = 1;
        // The delay is the start clip's length, or none without a clip.
        audioLoop->PlayDelayed(audioStart->clip ? audioStart->clip->length() : 0.0f);
    }
    if (input.GetMouseButtonUp(0)) {
        audioStart->Stop();
        if (fadeOut_) StopCoroutine(fadeOut_);
        fadeOut_ = StartCoroutine(FadeOut());
    }
}

engine::Coroutine SprinklerAudio::FadeOut() {
    engine::Ref<engine::AudioSource> loop = audioLoop;
    while (loop && loop->volume > 0) {
        // At a fadeSpeed of 2, full volume is gone in half a second.
        loop->volume -= fadeSpeed * engine().time().deltaTime;
        co_await engine::NextFrame();
    }
}

}  // namespace game
