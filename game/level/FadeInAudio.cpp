#include "game/level/FadeInAudio.h"

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(FadeInAudio, engine::NoBase) { t.Field("fade", &FadeInAudio::fade); }

void FadeInAudio::Awake() { engine::AudioListener::SetVolume(0); }

void FadeInAudio::Update() { engine::AudioListener::SetVolume(fade); }

}  // namespace game
