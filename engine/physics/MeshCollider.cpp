/*
 * Turns a list of triangles, or a wedge made from a size, into a Bullet shape. SetMesh and SetRamp
 * replace the geometry and raise a version number that MakeKey puts into the shape key, so the
 * world notices the change by comparing keys and calls CreateShape again. CreateShape gives the
 * triangles themselves or, when asked for a convex shape, their hull.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletBridge.h"

namespace engine {

SIREN_COMPONENT(MeshCollider, Collider) {
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("triangles", &MeshCollider::triangles);
    t.Field("rampSize", &MeshCollider::rampSize);
}

namespace {

// The origin lies in the middle of the bottom face: size (4, 1, 6) gives x from -2 to 2, y from 0
// to 1 and z from -3 to 3.
void Wedge(Vec3 size, std::vector<Vec3>& v, std::vector<int>& tri) {
    float w = size.x / 2, h = size.y, l = size.z / 2;
    v = {{-w, 0, -l}, {w, 0, -l}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
    tri = {0, 2, 1, 1, 2, 3,   // bottom
           0, 1, 4, 1, 5, 4,   // slope
           2, 4, 3, 3, 4, 5,   // high end
           0, 4, 2, 1, 3, 5};  // sides
}

// The triangle store must outlive the tree built over it, so the shape carries it; as the first
// base it is filled before the tree is built.
struct TriangleStore {
    explicit TriangleStore(const std::vector<btVector3>& corners) {
        for (size_t i = 0; i + 2 < corners.size(); i += 3) mesh.addTriangle(corners[i], corners[i + 1], corners[i + 2]);
    }
    btTriangleMesh mesh;
};
class OwnedMeshShape : private TriangleStore, public btBvhTriangleMeshShape {
public:
    explicit OwnedMeshShape(const std::vector<btVector3>& corners)
        : TriangleStore(corners), btBvhTriangleMeshShape(&mesh, true) {}
};

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ++version_;
}

void MeshCollider::SetRamp(Vec3 size) {
    rampSize = size;
    Wedge(size, vertices, triangles);
    ++version_;
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, bool convex) const {
    std::vector<Vec3> v = vertices;
    std::vector<int> tri = triangles;
    // Fills the local copies, so the fields stay as they are; vertices that were given win over
    // rampSize.
    if (v.empty() && rampSize != Vec3{}) Wedge(rampSize, v, tri);
    std::vector<btVector3> points;
    // A trailing group of fewer than three indices is skipped, and one index out of range drops
    // its whole triangle.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        btVector3 p[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            int index = tri[i + k];
            if (index < 0 || index >= static_cast<int>(v.size())) {
                valid = false;
                break;
            }
            p[k] = ToBt(Vec3::Scale(v[index], scale));
        }
        if (valid) points.insert(points.end(), p, p + 3);
    }
    if (points.empty()) {
        // An empty mesh would give Bullet an empty tree; a speck keeps the collider harmless.
        Log::Warning("MeshCollider on " + gameObject()->Path() + " has no valid triangles");
        return new btSphereShape(1e-3f);
    }
    if (convex) {
        // btConvexHullShape copies the points, so the local vector may go away afterwards.
        auto* hull = new btConvexHullShape(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
        hull->optimizeConvexHull();
        return hull;
    }
    return new OwnedMeshShape(points);
}

// The version tells apart two meshes with equal counts, which would otherwise share a key.
Collider::ShapeKey MeshCollider::MakeKey(Vec3 scale) const {
    return {4, static_cast<float>(version_), static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
            rampSize.x, rampSize.y, rampSize.z, scale.x, scale.y, scale.z};
}

}  // namespace engine
