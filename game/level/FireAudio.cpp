/*
 * Looks up the emitter and the sound source afresh on each update and sets the volume from the
 * emitter, doing nothing unless both are present.
 */
#include "game/level/FireAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/fx/ParticleEmitter.h"

namespace game {

SIREN_COMPONENT(FireAudio, engine::NoBase) {}

void FireAudio::Update() {
    auto* emitter = GetComponent<engine::ParticleEmitter>();
    auto* source = GetComponent<engine::AudioSource>();
    if (emitter && source) source->volume = emitter->startColor.a * 2;
}

}  // namespace game
