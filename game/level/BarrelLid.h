#pragma once
// Water pushes a barrel's lid down: on every frame in which the water touches an object tagged
// "Barrel", each collision event of the emitters in that frame pushes the lid straight down at the
// event's contact point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class BarrelLid : public engine::Component, public engine::IParticleCollisionHandler {
public:
    float dropletForce = 1;
    engine::Ref<engine::Rigidbody> lid;
    std::vector<engine::Ref<engine::ParticleEmitter>> sprinklers;
    std::vector<std::vector<engine::ParticleCollisionEvent>> collisionEvents;

    void Awake() override;
    void Start() override;
    void OnParticleCollision(engine::GameObject* other) override;
};

}  // namespace game
