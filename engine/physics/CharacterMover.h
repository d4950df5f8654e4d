#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A kinematic capsule moved by code: Move sweeps it through the world and slides it along what it
// meets instead of passing through. It is solid for rays and rigidbodies and enters trigger zones
// like any body, but nothing pushes it.
class CharacterMover : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // including both caps
    float slopeLimit = 45.0f;  // degrees; steeper surfaces count as walls
    float skinWidth = 0.02f;

    // Moves by `displacement` (world space) as far as the world lets it.
    void Move(Vec3 displacement);
    // Whether the last Move ended on walkable ground (a surface below no steeper than slopeLimit).
    bool isGrounded() const { return grounded_; }

protected:
    btCollisionShape* CreateShape(Vec3 scale, bool convex) const override;
    ShapeKey MakeKey(Vec3 scale) const override;
    bool IsMover() const override { return true; }

private:
    bool grounded_ = false;
};

}  // namespace engine
