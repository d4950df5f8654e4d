#pragma once
// The water sprinkler: while the pointer is held it sits where the pointer meets the object named
// "ground" (raised by its height above the floor) and sprays; when the pointer lets go it stops.
// Each frame in which its water touches the burning barrel, the fire weakens by one step for every
// collision event its emitters recorded in that frame (on any object), on top of the fire's growth.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleEmitter.h"
#include "game/level/Fire.h"

namespace game {

class Sprinkler : public engine::Component, public engine::IParticleCollisionHandler {
public:
    // The sprinkler's own height when it starts.
    float heightAboveFloor = 0;
    // The object tagged "FireBarrel" and its fire, found when created.
    engine::Ref<engine::GameObject> barrel;
    engine::Ref<Fire> fire;
    // Every emitter on this object and below; the first one says whether all are playing.
    std::vector<engine::Ref<engine::ParticleEmitter>> sprinklers;
    // One buffer per emitter, refilled on every report.
    std::vector<std::vector<engine::ParticleCollisionEvent>> collisionEvents;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnParticleCollision(engine::GameObject* other) override;

private:
    void FollowPointerOnGround();
};

// The emitters of an object and of everything below it, for the components that listen to water.
std::vector<engine::Ref<engine::ParticleEmitter>> EmittersOf(const engine::Component& owner);
// Refills one buffer per emitter with that emitter's events of the frame; returns their sum.
int RefillCollisionEvents(const std::vector<engine::Ref<engine::ParticleEmitter>>& emitters,
                          std::vector<std::vector<engine::ParticleCollisionEvent>>& buffers);

}  // namespace game
