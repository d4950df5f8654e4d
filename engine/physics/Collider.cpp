/*
 * Ties a collider's enabled state to its membership in the physics world and answers questions
 * about the objects around it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

SIREN_COMPONENT(Collider, NoBase) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}

Collider::~Collider() = default;

// Walks from the collider's own object up to the root and returns the first active, enabled body,
// so the nearest one wins and a disabled one is passed over.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* body = ComponentAs<Rigidbody>(c.get()); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

const std::string& Collider::tag() const { return gameObject()->tag(); }

bool Collider::CompareTag(std::string_view value) const { return gameObject()->CompareTag(value); }

GameObject* Collider::parent() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject() : nullptr;
}

void Collider::OnEnable() { engine().Service<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
    // Only looks the world up, and does nothing when there is none.
    if (auto* world = engine().FindService<PhysicsWorld>()) world->Remove(this);
}

}  // namespace engine
