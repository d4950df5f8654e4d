#pragma once
// The physics service: one Bullet world per engine, stepped once per engine fixed step at the
// fixed delta of game time, so it stands still while the time scale is 0.
//
// After the frame's steps every dynamic body is put at its drawn pose (see Rigidbody); a step
// first puts it back at its simulated pose, unless code has moved it since.
//
// A step: bring the world in line with the scene (new and removed colliders, shapes whose size or
// scale changed, static and kinematic objects following their transforms, dynamic bodies moved by
// code), simulate, write dynamic bodies back to their transforms, then report trigger and contact
// entries and exits. Reports are gathered first and delivered after, so a handler that destroys or
// disables things never pulls the world from under the step.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

class btCollisionObject;
class btDynamicsWorld;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class VehicleController;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void SetGravity(Vec3 value);

    // One simulation step of `seconds` (the engine calls this at every fixed step).
    void Step(float seconds);
    // Brings the world in line with the scene without simulating; queries do this first.
    void Sync();
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers);

    // Called by the components as they are enabled and disabled.
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(VehicleController* vehicle);
    void Remove(VehicleController* vehicle);

    // For the engine's own physics code (vehicle, mover): the Bullet world, and what one of its
    // objects stands for. `childIndex` picks the part of a rigidbody's compound.
    btDynamicsWorld* native() const;
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static bool IsTrigger(const btCollisionObject* object);
    // Whether the broad phase should pair two objects at all: static things never meet static
    // things, and parts of one body never meet each other.
    static bool WantsPair(const btCollisionObject* a, const btCollisionObject* b);

private:
    struct Impl;
    struct Pair;
    Rigidbody* BodyFor(const Collider* collider) const;
    void DropObject(Collider* collider);
    void BuildObject(Collider* collider, Rigidbody* movesWith, const std::array<float, 10>& key);
    void PlaceObject(Collider* collider);
    void RebuildBody(Rigidbody* body);
    void PlaceBody(Rigidbody* body);
    void WriteBack();
    void Written(Rigidbody* body);
    void StartHistory(Rigidbody* body);
    void ShowSimulatedPoses();
    void ShowDrawnPoses();
    void GatherContacts();
    void Deliver();

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    int system_ = 0;
    int drawnPoses_ = 0;
};

}  // namespace engine
