/*
 * Scales the master volume by `fade` each frame, from a level saved in Awake.
 */
#include "game/level/FadeInAudio.h"

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(FadeInAudio, engine::NoBase) { t.Field("fade", &FadeInAudio::fade); }

void FadeInAudio::Awake() {
    // Must be read before the volume is set to 0, or the fade and OnDestroy would both work from
    // silence.
    soundSwitch_ = engine::AudioListener::volume();
    engine::AudioListener::SetVolume(0);
}

void FadeInAudio::Update() { engine::AudioListener::SetVolume(fade * soundSwitch_); }

void FadeInAudio::OnDestroy() { engine::AudioListener::SetVolume(soundSwitch_); }

}  // namespace game
