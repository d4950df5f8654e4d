#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

// A body moved by the simulation (or, when kinematic, by its transform only). The solid colliders
// on its object and below it are its shape. Settings are read at every physics step, so switching
// `isKinematic` at run time takes effect at the next step.
//
// Between physics steps a dynamic body's transform holds the pose it is drawn at: interpolated
// between its last two steps by how far the frame is into the next one, so it moves evenly at
// any frame rate. During a step the transform holds the simulated pose.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;           // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 centerOfMass{};         // in the object's own space, unscaled

    Vec3 velocity() const;
    void SetVelocity(Vec3 value);
    Vec3 angularVelocity() const;  // radians per second, world space
    void SetAngularVelocity(Vec3 value);
    // Forces act on the next physics step; nothing happens to a kinematic body.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // For the engine's own physics code (the vehicle): the Bullet body, nullptr while disabled.
    btRigidBody* nativeBody() const { return body_; }

private:
    friend class PhysicsWorld;
    struct Part {
        Collider* collider;
        Collider::ShapeKey key;
        Vec3 position;  // in the body's frame
        Quat rotation;
        bool operator==(const Part&) const = default;
    };
    bool registered_ = false;
    bool inWorld_ = false;
    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    std::vector<btCollisionShape*> partShapes_;
    std::vector<Part> parts_;     // as built; index = compound child index
    std::vector<Part> pending_;   // as found by the current sync
    bool builtKinematic_ = false;
    float builtMass_ = 0;
    Vec3 builtCenterOfMass_{};
    Vec3 writtenPosition_{};   // what the physics last put in the transform
    Quat writtenRotation_{};
    Vec3 stepPosition_{};      // the pose after the last step, and after the one before
    Quat stepRotation_{};
    Vec3 previousStepPosition_{};
    Quat previousStepRotation_{};
};

}  // namespace engine
