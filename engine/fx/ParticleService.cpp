/*
 * Advances particle emitters once per engine frame and then reports which objects their particles
 * hit. The constructor hooks Step into the engine's frame systems and the destructor unhooks it.
 * Step drops dead references, brings physics up to date if some emitter collides, simulates the
 * emitters, and calls Report for those holding collision events.
 */
#include "engine/fx/ParticleService.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ParticleService::ParticleService(Engine& engine) : engine_(engine) {
    system_ = engine_.AddSystem(FrameSystem::Particles, [this] { Step(engine_.time().deltaTime); });
}

ParticleService::~ParticleService() { engine_.RemoveSystem(system_); }

void ParticleService::Add(ParticleEmitter* emitter) {
    // A second entry would make Step simulate the emitter twice in one frame, so a repeated Add
    // changes nothing.
    if (std::none_of(emitters_.begin(), emitters_.end(), [&](auto& e) { return e.Get() == emitter; }))
        emitters_.emplace_back(emitter);
}

void ParticleService::Remove(ParticleEmitter* emitter) {
    std::erase_if(emitters_, [&](auto& e) { return !e || e.Get() == emitter; });
}

void ParticleService::Step(float seconds) {
    std::erase_if(emitters_, [](auto& e) { return !e; });
    // Colliders moved by this frame's Update must be where the particles meet them.
    if (std::any_of(emitters_.begin(), emitters_.end(), [](auto& e) { return e->collides; }))
        SyncPhysics();
    // Handlers may enable or destroy emitters: walk a copy, and report only after all have moved.
    auto stepping = emitters_;
    for (auto& emitter : stepping)
        if (emitter) emitter->Simulate(seconds);
    for (auto& emitter : stepping)
        if (emitter && !emitter->collisionEvents().empty()) Report(emitter.Get());
}

void ParticleService::SyncPhysics() {
    auto& physics = engine_.Service<PhysicsWorld>();
    physics.Sync();
    // Bullet finds collision candidates through broad-phase boxes, which do not follow a changed
    // body transform until they are recomputed.
    physics.native()->updateAabbs();
}

void ParticleService::Report(ParticleEmitter* emitter) {
    std::vector<Ref<GameObject>> touched;
    for (auto& event : emitter->collisionEvents()) {
        if (!event.other) continue;
        // Each object is reported once per emitter and frame, however many particles hit it:
        // events on A, B, A leave A and B.
        if (std::none_of(touched.begin(), touched.end(), [&](auto& t) { return t.Get() == event.other.Get(); }))
            touched.push_back(event.other);
    }
    Ref<ParticleEmitter> self = emitter;
    for (auto& other : touched) {
        if (!self || !other) return;
        std::vector<Ref<Component>> receivers;
        // A handler may add or remove components, which would break a walk over the live list, so
        // references are collected first and rechecked before each call.
        for (auto& c : self->gameObject()->components()) receivers.emplace_back(c.get());
        for (auto& receiver : receivers) {
            if (!self || !other) return;
            Component* c = receiver.Get();
            if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            auto* handler = ComponentAs<IParticleCollisionHandler>(c);
            if (!handler) continue;
            GameObject* target = other.Get();
            Guarded([&] { return c->TypeName() + ".OnParticleCollision on " + c->gameObject()->name(); },
                    [&] { handler->OnParticleCollision(target); });
        }
    }
}

}  // namespace engine
