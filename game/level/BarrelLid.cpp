/*
 * Awake collects the emitters, Start gives each its own event list, and each collision refills
 * those lists before turning them into forces on the lid.
 */
#include "game/level/BarrelLid.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/level/Sprinkler.h"

namespace game {

SIREN_COMPONENT(BarrelLid, engine::NoBase) {
    t.Field("dropletForce", &BarrelLid::dropletForce);
    t.Field("lid", &BarrelLid::lid);
}

void BarrelLid::Awake() { sprinklers = EmittersOf(*this); }

void BarrelLid::Start() { collisionEvents.resize(sprinklers.size()); }

void BarrelLid::OnParticleCollision(engine::GameObject* other) {
    if (!other || !other->CompareTag("Barrel")) return;
    RefillCollisionEvents(sprinklers, collisionEvents);
    if (!lid) return;
    // Forces add up per event: three events at dropletForce 1 push with 3 in all.
    for (const auto& events : collisionEvents)
        for (const auto& event : events)
            lid->AddForceAtPosition(engine::Vec3{0, -dropletForce, 0}, event.intersection);
}

}  // namespace game
