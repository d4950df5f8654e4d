#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;

// A collision volume on an object, scaled with its transform. A solid collider on an object or
// below an object with a Rigidbody moves with that body (several of them form one compound);
// without one it is static. A trigger never pushes anything; it reports who enters and leaves.
// Enabling, disabling, deactivating and destroying add it to and remove it from the world.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{};  // in the object's own space

    // The body this collider moves with (on its object or an ancestor), or nullptr when static.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The object above this collider's object, or nullptr at a root.
    GameObject* parent() const;

    void OnEnable() override;
    void OnDisable() override;

    // What the shape depends on besides the pose; a change rebuilds the Bullet shape.
    using ShapeKey = std::array<float, 10>;

protected:
    friend class PhysicsWorld;
    // `scale` is the absolute world scale; `convex` asks for a shape a moving body can carry.
    virtual btCollisionShape* CreateShape(Vec3 scale, bool convex) const = 0;
    virtual ShapeKey MakeKey(Vec3 scale) const = 0;
    // Movers keep an object of their own and are moved by code, never by the solver.
    virtual bool IsMover() const { return false; }
    btCollisionObject* nativeObject() const { return object_; }

private:
    bool registered_ = false;
    unsigned long long pairId_ = 0;  // new on every registration, so a re-enabled collider enters afresh
    Rigidbody* attached_ = nullptr;  // the compound it is part of
    Rigidbody* movesWith_ = nullptr;  // for colliders with their own object: the body they follow
    btCollisionObject* object_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    ShapeKey key_{};
    bool builtTrigger_ = false;
};

}  // namespace engine
