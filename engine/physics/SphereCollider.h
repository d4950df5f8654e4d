/*
 * Sphere collision shape; its radius is multiplied by the largest axis of the scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    btCollisionShape* CreateShape(Vec3 scale, bool convex) const override;
    ShapeKey MakeKey(Vec3 scale) const override;
};

}  // namespace engine
