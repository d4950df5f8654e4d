/*
 * Builds the Bullet box from the scaled size and packs the same inputs into the key that tells
 * when to rebuild it.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"

namespace engine {

SIREN_COMPONENT(BoxCollider, Collider) { t.Field("size", &BoxCollider::size); }

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, bool) const {
    Vec3 half = Vec3::Scale(size, scale) * 0.5f;
    // Bullet takes half extents; a flat side of 0 becomes 0.001.
    return new btBoxShape(ToBt({std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)}));
}

Collider::ShapeKey BoxCollider::MakeKey(Vec3 scale) const {
    return {1, size.x, size.y, size.z, 0, 0, 0, scale.x, scale.y, scale.z};
}

}  // namespace engine
