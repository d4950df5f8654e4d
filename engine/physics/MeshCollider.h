#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangles in the object's own space: three indices into `vertices` per triangle. On a static
// object it collides with the triangles themselves; a moving body carries their convex hull.
// A template may instead give `rampSize` (width, height, length) for a wedge that rises towards +z.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    Vec3 rampSize{};

    // Replaces the triangles; the world picks the change up at its next step.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);
    // A wedge: flat bottom on y = 0, `size.y` high at z = +size.z/2, sloping down to z = -size.z/2.
    void SetRamp(Vec3 size);

protected:
    btCollisionShape* CreateShape(Vec3 scale, bool convex) const override;
    ShapeKey MakeKey(Vec3 scale) const override;

private:
    int version_ = 0;
};

}  // namespace engine
