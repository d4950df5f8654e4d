/*
 * Awake collects the emitters and Start sizes one event list for each. A hit on a barrel refills
 * the lists, and every event then makes its own draw, so one frame can start several clips or
 * none.
 */
#include "game/level/DropletImpactAudio.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/level/Sprinkler.h"

namespace game {

SIREN_COMPONENT(DropletImpactAudio, engine::NoBase) {
    t.Field("waterHits", &DropletImpactAudio::waterHits);
    t.Field("playOneIn", &DropletImpactAudio::playOneIn);
}

void DropletImpactAudio::Awake() { sprinklers = EmittersOf(*this); }

void DropletImpactAudio::Start() { collisionEvents.resize(sprinklers.size()); }

void DropletImpactAudio::OnParticleCollision(engine::GameObject* other) {
    if (!other || !(other->CompareTag("FireBarrel") || other->CompareTag("Barrel"))) return;
    RefillCollisionEvents(sprinklers, collisionEvents);
    auto& random = engine().random();
    for (const auto& events : collisionEvents) {
        for (size_t i = 0; i < events.size(); ++i) {
            // With playOneIn 1 the range 1..0 is empty and the draw gives 1, which never matches 0.
            if (random.RangeInclusive(1, playOneIn - 1) != playOneIn - 1) continue;
            if (waterHits.empty()) return;
            // The upper bound is left out: three clips give an index from 0 to 2.
            const auto& clip = waterHits[random.Range(0, static_cast<int>(waterHits.size()))];
            // Played from this object's own position, not from the event's contact point.
            engine().Service<engine::AudioService>().PlayClipAtPoint(clip.value, transform()->position(), 1);
        }
    }
}

}  // namespace game
