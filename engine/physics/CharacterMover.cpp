/*
 * Moves a capsule by sweeping it through the Bullet world and sliding it along what it hits. Move
 * works on a local position and writes the transform and the Bullet object once at the end. Sweep
 * decides which hits count, and the surfaces met on the way decide whether the mover is grounded.
 */
#include "engine/physics/CharacterMover.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

SIREN_COMPONENT(CharacterMover, Collider) {
    t.Field("radius", &CharacterMover::radius);
    t.Field("height", &CharacterMover::height);
    t.Field("slopeLimit", &CharacterMover::slopeLimit);
    t.Field("skinWidth", &CharacterMover::skinWidth);
}

namespace {

// The larger horizontal scale wins, since a capsule's cross-section is round.
float Radius(float radius, Vec3 scale) { return std::max(radius * std::max(scale.x, scale.z), 1e-3f); }

// The nearest solid thing the capsule would run into, ignoring itself, trigger zones and
// surfaces it is already leaving.
class Sweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    Sweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), motion_(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as triggers, do not block.
        if (object == self_ || !object->hasContactResponse()) return false;
        auto owner = OwnerOf(object);
        return owner.collider || owner.body;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface facing along the motion is being left, not run into. Returning the closest
        // fraction so far keeps the search going; without this a touching capsule could stick.
        if (normal.dot(motion_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const btCollisionObject* self_;
    btVector3 motion_;
};

}  // namespace

btCollisionShape* CharacterMover::CreateShape(Vec3 scale, bool) const {
    float r = Radius(radius, scale);
    return new btCapsuleShape(r, std::max(height * scale.y - 2 * r, 0.0f));
}

Collider::ShapeKey CharacterMover::MakeKey(Vec3 scale) const {
    return {5, radius, height, 0, 0, 0, 0, scale.x, scale.y, scale.z};
}

void CharacterMover::Move(Vec3 displacement) {
    auto& world = engine().Service<PhysicsWorld>();
    world.Sync();
    btDynamicsWorld* native = world.native();
    // The sweep finds candidates by their bounding boxes, so boxes older than the last movement
    // could hide an obstacle.
    native->updateAabbs();

    Transform* t = transform();
    Vec3 scale = t->lossyScale();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float r = Radius(radius, scale);
    btCapsuleShape capsule(r, std::max(height * scale.y - 2 * r, 0.0f));
    Quat rotation = t->rotation();
    // The capsule sits at `center`, not at the object's origin; the loop moves the capsule and the
    // offset is taken off again at the end.
    Vec3 offset = t->TransformPoint(center) - t->position();
    Vec3 position = t->position() + offset;
    // Compared with the normal's y: 45 degrees gives about 0.707, so flat ground (1) passes and a
    // wall (0) does not.
    float walkable = std::cos(slopeLimit * kDegToRad);

    grounded_ = false;
    Vec3 remaining = displacement;
    // A few rounds of move-until-blocked, then slide what is left along the surface met.
    for (int round = 0; round < 5; ++round) {
        float length = remaining.Length();
        if (length < 1e-6f) break;
        Vec3 direction = remaining / length;
        btVector3 from = ToBt(position), to = ToBt(position + remaining);
        Sweep sweep(nativeObject(), from, to);
        native->convexSweepTest(&capsule, ToBt(position, rotation), ToBt(position + remaining, rotation), sweep);
        if (!sweep.hasHit()) {
            position += remaining;
            break;
        }
        // Stops skinWidth short of the hit: length 1, hit at 0.5 and skin 0.02 travel 0.48. A hit
        // closer than the skin gives 0, never a step back.
        float travel = std::max(static_cast<float>(sweep.m_closestHitFraction) * length - skinWidth, 0.0f);
        position += direction * travel;
        Vec3 normal = FromBt(sweep.m_hitNormalWorld).Normalized();
        if (normal.y >= walkable) grounded_ = true;
        Vec3 left = direction * (length - travel);
        // Removes the part pointing into the surface: (0.3, -0.4, 0) on flat ground leaves (0.3,
        // 0, 0). Whatever remains after the fifth round is dropped.
        remaining = left - normal * Vec3::Dot(left, normal);
    }
    t->SetPosition(position - offset);
    // Gives the Bullet object the new pose at once, so a query right after Move meets it there.
    if (nativeObject()) nativeObject()->setWorldTransform(ToBt(position, rotation));
}

}  // namespace engine
