/*
 * Moves a water emitter under the held pointer and turns its particle collisions into damage to
 * one fire. Awake gathers the emitters and the fire, Start records the resting height, and Update
 * then moves the object and switches the spray on or off. Collision reports arrive separately and
 * use the same emitter list with its matching event buffers. EmittersOf and RefillCollisionEvents
 * stand outside the class so that other components can share them.
 */
#include "game/level/Sprinkler.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

SIREN_COMPONENT(Sprinkler, engine::NoBase) { t.Field("heightAboveFloor", &Sprinkler::heightAboveFloor); }

std::vector<engine::Ref<engine::ParticleEmitter>> EmittersOf(const engine::Component& owner) {
    std::vector<engine::Ref<engine::ParticleEmitter>> emitters;
    for (auto* emitter : owner.gameObject()->GetComponentsInChildren<engine::ParticleEmitter>(true))
        emitters.emplace_back(emitter);
    return emitters;
}

int RefillCollisionEvents(const std::vector<engine::Ref<engine::ParticleEmitter>>& emitters,
                          std::vector<std::vector<engine::ParticleCollisionEvent>>& buffers) {
    // Buffer i belongs to emitter i, so both lists must keep the same length and order.
    buffers.resize(emitters.size());
    int total = 0;
    for (size_t i = 0; i < emitters.size(); ++i) {
        // An emitter that is gone gets an emptied buffer, so its events from an earlier frame do
        // not linger.
        if (emitters[i])
            total += emitters[i]->GetCollisionEvents(buffers[i]);
        else
            buffers[i].clear();
    }
    return total;
}

void Sprinkler::Awake() {
    barrel = engine::GameObject::FindWithTag("FireBarrel");
    if (barrel) fire = barrel->GetComponent<Fire>();
    sprinklers = EmittersOf(*this);
}

void Sprinkler::Start() {
    collisionEvents.resize(sprinklers.size());
    // Taken once, before Update moves the object: with a start height of 3, ground hit at y 0.5
    // puts the sprinkler at 3.5.
    heightAboveFloor = transform()->position().y;
}

void Sprinkler::Update() {
    auto& input = engine().Service<engine::Input>();
    // Read before anything changes, so Play and Stop run only when the state has to switch, not on
    // every frame of a hold.
    const bool spraying = !sprinklers.empty() && sprinklers.front() && sprinklers.front()->isPlaying();
    if (input.GetMouseButton(0)) {
        FollowPointerOnGround();
        if (!spraying)
            for (auto& emitter : sprinklers)
                if (emitter) emitter->Play();
    } else if (spraying) {
        for (auto& emitter : sprinklers)
            if (emitter) emitter->Stop();
    }
}

void Sprinkler::FollowPointerOnGround() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    auto ray = camera->ScreenPointToRay(engine().Service<engine::Input>().mousePosition());
    // With several "ground" colliders along the ray the last one wins.
    for (const auto& hit : engine::Physics::RaycastAll(ray)) {
        if (!hit.gameObject() || hit.gameObject()->name() != "ground") continue;
        transform()->SetPosition({hit.point.x, hit.point.y + heightAboveFloor, hit.point.z});
    }
}

void Sprinkler::OnParticleCollision(engine::GameObject* other) {
    if (!other || !other->CompareTag("FireBarrel")) return;
    const int events = RefillCollisionEvents(sprinklers, collisionEvents);
    if (!fire) return;
    // One step per recorded event: two emitters with 3 and 2 events weaken the fire five times.
    for (int i = 0; i < events; ++i) fire->Weaken();
}

}  // namespace game
