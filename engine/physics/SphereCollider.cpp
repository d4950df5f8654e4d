#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"

namespace engine {

SIREN_COMPONENT(SphereCollider, Collider) { t.Field("radius", &SphereCollider::radius); }

btCollisionShape* SphereCollider::CreateShape(Vec3 scale, bool) const {
    // A sphere stays a sphere: the largest axis of the scale wins.
    float s = std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(radius * s, 1e-3f));
}

Collider::ShapeKey SphereCollider::MakeKey(Vec3 scale) const { return {2, radius, 0, 0, 0, 0, 0, scale.x, scale.y, scale.z}; }

}  // namespace engine
