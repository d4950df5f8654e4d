#pragma once
// Splash sounds where the water lands on a barrel (tagged "FireBarrel" or "Barrel"): for each
// collision event of the frame, a chance of one random clip of `waterHits`. The draw is an integer
// from 1 to playOneIn - 1 that must come out as playOneIn - 1, so 5 gives one splash in four
// events, 2 a splash for every event, and 1 or less never one.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleEmitter.h"

namespace game {

class DropletImpactAudio : public engine::Component, public engine::IParticleCollisionHandler {
public:
    std::vector<engine::Asset<engine::AudioClip>> waterHits;
    int playOneIn = 5;
    std::vector<engine::Ref<engine::ParticleEmitter>> sprinklers;
    std::vector<std::vector<engine::ParticleCollisionEvent>> collisionEvents;

    void Awake() override;
    void Start() override;
    void OnParticleCollision(engine::GameObject* other) override;
};

}  // namespace game
