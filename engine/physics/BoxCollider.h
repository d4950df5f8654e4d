/*
 * A box collider whose `size` holds full edge lengths, before the world scale is applied.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

protected:
    btCollisionShape* CreateShape(Vec3 scale, bool convex) const override;
    ShapeKey MakeKey(Vec3 scale) const override;
};

}  // namespace engine
