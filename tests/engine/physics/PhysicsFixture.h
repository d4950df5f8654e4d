/*
 * Shared ground for the physics tests: short builders for boxes, trigger zones and bodies, and a
 * component that records what the engine reports. A test builds its scene with the helpers,
 * attaches a Journal to the objects it watches, advances time with Steps, and compares the
 * recorded lines in order.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/core/EngineFixture.h"

namespace enginetest {

// Writes down every trigger and collision report it hears, as "enter Other", "exit Other",
// "hit Other".
class Journal : public engine::Component, public engine::ITriggerHandler, public engine::ICollisionHandler {
public:
    std::vector<std::string> lines;
    // Filled in step with lines: entry i is the collider that line i speaks of. The pointers are
    // not owned and dangle once that collider is destroyed.
    std::vector<engine::Collider*> others;
    std::vector<engine::Collision> collisions;
    std::vector<std::string>* sink = nullptr;  // outlives the journal when its object is destroyed
    void OnTriggerEnter(engine::Collider* other) override { Note("enter ", other); }
    void OnTriggerExit(engine::Collider* other) override { Note("exit ", other); }
    void OnCollisionEnter(engine::Collision& c) override {
        Note("hit ", c.collider);
        // Stored by value, so the contacts can be examined after the callback is over.
        collisions.push_back(c);
    }
    // The end of a contact is written as "part ", which keeps it apart from a trigger's "exit ".
    void OnCollisionExit(engine::Collision& c) override { Note("part ", c.collider); }

private:
    void Note(const char* what, engine::Collider* other) {
        lines.push_back(what + other->gameObject()->name());
        if (sink) sink->push_back(lines.back());
        others.push_back(other);
    }
};

class PhysicsTest : public EngineTest {
protected:
    using Vec3 = engine::Vec3;
    // The size goes on the collider and the object's scale stays alone. The position is set after
    // parenting.
    engine::GameObject* Box(const std::string& name, Vec3 position, Vec3 size, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // Places the slab by its upper face: with top 0 and a thickness of 1 its centre lies at y =
    // -0.5. The y of `at` is not used.
    engine::GameObject* Ground(float top = 0, Vec3 size = {400, 1, 400}, Vec3 at = {}) {
        return Box("ground", {at.x, top - size.y / 2, at.z}, size);
    }
    engine::GameObject* Zone(const std::string& name, Vec3 position, Vec3 size, engine::Transform* parent = nullptr) {
        auto* go = Box(name, position, size, parent);
        go->GetComponent<engine::BoxCollider>()->isTrigger = true;
        return go;
    }
    engine::Rigidbody* Body(engine::GameObject* go, float mass = 1, bool kinematic = false) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
        return rb;
    }
    // Physics steps happen at 50 Hz of game time; this runs exactly `steps` of them.
    void Steps(int steps) {
        // Each tick lasts exactly one fixed step, so ticks and steps match one to one.
        for (int i = 0; i < steps; ++i) engine.Tick(engine.time().fixedDeltaTime);
    }
};

}  // namespace enginetest
