/*
 * Builds a Bullet capsule along the chosen axis from the scaled radius and height, and a key from
 * the same inputs.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"

namespace engine {

SIREN_COMPONENT(CapsuleCollider, Collider) {
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale, bool) const {
    // A direction outside 0 to 2 falls back to Y.
    int axis = direction < 0 || direction > 2 ? Y : direction;
    float along = axis == X ? scale.x : axis == Y ? scale.y : scale.z;
    float across = axis == X ? std::max(scale.y, scale.z) : axis == Y ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
    float r = std::max(radius * across, 1e-3f);
    // Bullet wants the length between the cap centres: height 2 and radius 0.5 give 1. A height
    // below the diameter gives 0, a sphere.
    float cylinder = std::max(height * along - 2 * r, 0.0f);
    if (axis == X) return new btCapsuleShapeX(r, cylinder);
    if (axis == Z) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

Collider::ShapeKey CapsuleCollider::MakeKey(Vec3 scale) const {
    return {3, radius, height, static_cast<float>(direction), 0, 0, 0, scale.x, scale.y, scale.z};
}

}  // namespace engine
