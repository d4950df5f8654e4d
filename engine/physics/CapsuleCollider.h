#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis; `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };
    float radius = 0.5f;
    float height = 2.0f;
    int direction = Y;

protected:
    btCollisionShape* CreateShape(Vec3 scale, bool convex) const override;
    ShapeKey MakeKey(Vec3 scale) const override;
};

}  // namespace engine
