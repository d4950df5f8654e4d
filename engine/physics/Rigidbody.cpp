/*
 * Passes velocities, forces and torques on to the Bullet body behind the component. Enabling
 * registers it with PhysicsWorld and disabling takes it out; nothing here creates the Bullet body,
 * so each call first checks body_. Without one, getters return zero and setters and forces do
 * nothing. A kinematic body ignores setters and forces too, while its velocities can still be
 * read.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

SIREN_COMPONENT(Rigidbody, NoBase) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("centerOfMass", &Rigidbody::centerOfMass);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { engine().Service<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
    // FindService may return null, and then there is no world left to unregister from.
    if (auto* world = engine().FindService<PhysicsWorld>()) world->Remove(this);
}

Vec3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vec3{}; }

void Rigidbody::SetVelocity(Vec3 value) {
    if (body_ && !isKinematic) body_->setLinearVelocity(ToBt(value));
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3{}; }

void Rigidbody::SetAngularVelocity(Vec3 value) {
    if (body_ && !isKinematic) body_->setAngularVelocity(ToBt(value));
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!body_ || isKinematic) return;
    if (mode == ForceMode::Impulse)
        body_->applyCentralImpulse(ToBt(force));
    else
        body_->applyCentralForce(ToBt(force));
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    if (!body_ || isKinematic) return;
    // Bullet takes the point relative to the centre of mass, which is where the body sits.
    Quat rotation = transform()->rotation();
    // centerOfMass is unscaled, so it is only rotated. With the object unrotated at the origin and
    // centerOfMass (0, -0.35, 0), a force at (1, 0, 0) gets the arm (1, 0.35, 0).
    Vec3 arm = worldPosition - (transform()->position() + rotation * centerOfMass);
    if (mode == ForceMode::Impulse)
        body_->applyImpulse(ToBt(force), ToBt(arm));
    else
        body_->applyForce(ToBt(force), ToBt(arm));
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!body_ || isKinematic) return;
    if (mode == ForceMode::Impulse)
        body_->applyTorqueImpulse(ToBt(torque));
    else
        body_->applyTorque(ToBt(torque));
}

}  // namespace engine
