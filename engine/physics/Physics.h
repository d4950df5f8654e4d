#pragma once
// What the game sees of physics besides the components: ray casts, the handler interfaces for
// trigger and collision reports, and the small value types that go with them.
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
};

enum class ForceMode {
    Force,    // newtons, over the physics step
    Impulse,  // newton seconds, at once
};

// Implemented by components that want to hear about trigger zones. Reports go to every active
// component on the trigger's object and on the other collider's object (and on the rigidbody's
// object when a collider sits on a child of it). An entry is reported once; the exit when the two
// no longer touch. Nothing is reported about a collider once it is being destroyed.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // away from the other collider, towards the receiver
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One collision as seen by one of the two sides: everything named here is the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

// Contacts between solid colliders (at least one of them on a moving rigidbody), reported the same
// way as triggers.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(Collision& collision) {}
    virtual void OnCollisionExit(Collision& collision) {}
};

namespace Physics {
// Every collider along the ray (one hit per collider, its nearest), nearest first. The direction
// need not be normalised. Trigger zones are hit too unless `hitTriggers` is false.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                   bool hitTriggers = true);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfiniteDistance, bool hitTriggers = true);
// The nearest hit; false (and `hit` untouched) when nothing is along the ray.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
             bool hitTriggers = true);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance, bool hitTriggers = true);
Vec3 gravity();
void SetGravity(Vec3 value);
}  // namespace Physics

}  // namespace engine
