/*
 * Checks the generated meshes and the two things built on them, corner sharing and the mesh
 * library's cache. A table of shapes with their expected bounds drives the broad geometry test,
 * while smaller tests pin triangle counts, facing and refusal of unknown names. ShareCorners is
 * tested by rebuilding each triangle list from its output, so it relies on GenerateMesh giving
 * three consecutive vertices per triangle. The tests share no mutable state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct ShapeCase {
    const char* shape;
    Vec3 min, max;
    // Must be false for the plane: it lies at y = 0, so the dot product of its normal and a face
    // centre is 0, which fails the strict check.
    bool convexAroundOrigin;  // every face turns away from the origin
};

// Needs one row per name in MeshShapeNames(); the bounds test compares the two sizes first, so a
// new shape without a row fails there.
const ShapeCase kShapes[] = {
    {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false},
    {"ramp", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false},
    {"arrow", {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, false},
    {"vehicle", {-0.95f, 0, -2.1f}, {0.95f, 2.35f, 2.1f}, false},
    {"figure", {-0.36f, 0, -0.15f}, {0.36f, 1.77f, 0.15f}, false},
};

// Compares each axis separately, so a failure shows which one is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MeshTest, EveryShapeIsAFlatShadedTriangleListWithUnitFaceNormals) {
    ASSERT_EQ(MeshShapeNames().size(), std::size(kShapes));
    for (const auto& c : kShapes) {
        SCOPED_TRACE(c.shape);
        auto mesh = GenerateMesh(c.shape);
        ASSERT_TRUE(mesh);
        ASSERT_FALSE(mesh->vertices.empty());
        ASSERT_EQ(mesh->vertices.size() % 3, 0u);
        for (size_t i = 0; i < mesh->vertices.size(); i += 3) {
            const auto &a = mesh->vertices[i], &b = mesh->vertices[i + 1], &v = mesh->vertices[i + 2];
            ASSERT_NEAR(a.normal.Length(), 1.0f, 1e-4f) << "triangle " << i / 3;
            // One normal per face, and it is the face's: across the triangle, agreeing with its
            // winding.
            ASSERT_EQ(a.normal, b.normal);
            ASSERT_EQ(a.normal, v.normal);
            Vec3 geometric = Vec3::Cross(b.position - a.position, v.position - a.position).Normalized();
            // Swapping two corners of a triangle flips the cross product, so a wrongly wound face
            // gives about -1 here instead of 1.
            ASSERT_GT(Vec3::Dot(geometric, a.normal), 0.999f) << "triangle " << i / 3;
            if (c.convexAroundOrigin) {
                Vec3 centre = (a.position + b.position + v.position) / 3.0f;
                // For the top of the box the centre has y = 0.5 and the normal is (0, 1, 0),
                // giving 0.5; an inward normal would give -0.5.
                ASSERT_GT(Vec3::Dot(a.normal, centre), 0) << "inward face, triangle " << i / 3;
            }
        }
        ExpectNear(mesh->boundsMin, c.min, 1e-3f);
        ExpectNear(mesh->boundsMax, c.max, 1e-3f);
    }
}

TEST(MeshTest, PrimitivesHaveTheirExpectedTriangleCounts) {
    struct Count {
        const char* shape;
        size_t vertices;
    };
    // Corners are counted unshared: the box has 6 faces of 2 triangles with 3 corners each, so 36.
    for (auto [shape, vertices] : {Count{"box", 36}, Count{"plane", 6}, Count{"ramp", 24}, Count{"cylinder", 20 * 4 * 3}}) {
        SCOPED_TRACE(shape);
        EXPECT_EQ(GenerateMesh(shape)->vertices.size(), vertices);
    }
}

TEST(MeshTest, OrientationOfTheShapesThatHaveAFront) {
    // The plane faces up; the ramp's slope faces up and back towards -z, where a car comes from.
    EXPECT_EQ(GenerateMesh("plane")->vertices[0].normal, (Vec3{0, 1, 0}));
    // One matching vertex is enough, since the ramp's other faces point elsewhere.
    bool slope = false;
    auto ramp = GenerateMesh("ramp");
    for (auto& v : ramp->vertices)
        if (v.normal.y > 0.5f && v.normal.z < -0.5f) slope = true;
    EXPECT_TRUE(slope);
    // The arrow comes to a point at +z.
    auto arrow = GenerateMesh("arrow");
    for (auto& v : arrow->vertices)
        if (v.position.z > 0.45f) {
            EXPECT_NEAR(v.position.x, 0, 1e-4f);
        }
}

// Drawn by index, every shape must still be exactly its triangle list (the same corners, bit for
// bit, in the same order), with fewer corners to work out.
TEST(MeshTest, SharedCornersRebuildTheTriangleListExactly) {
    // Compares bytes because == on floats treats 0.0f and -0.0f as equal.
    auto same = [](const MeshVertex& a, const MeshVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const std::string& shape : MeshShapeNames()) {
        SCOPED_TRACE(shape);
        const Mesh mesh = *GenerateMesh(shape);
        const SharedCorners shared = ShareCorners(mesh.vertices);
        ASSERT_EQ(shared.indices.size(), mesh.vertices.size());
        ASSERT_EQ(shared.positionIndices.size(), mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            ASSERT_LT(shared.indices[i], shared.vertices.size());
            ASSERT_TRUE(same(shared.vertices[shared.indices[i]], mesh.vertices[i])) << "corner " << i;
            // positionIndices also points into shared.vertices, but only the position has to
            // match; normal and shade may belong to another corner.
            ASSERT_EQ(shared.vertices[shared.positionIndices[i]].position, mesh.vertices[i].position) << "corner " << i;
        }
        // No two shared vertices may be identical, otherwise returning the list unshared would
        // pass the checks above.
        for (size_t a = 0; a < shared.vertices.size(); ++a)
            for (size_t b = a + 1; b < shared.vertices.size(); ++b) ASSERT_FALSE(same(shared.vertices[a], shared.vertices[b]));
    }
    struct Count {
        const char* shape;
        size_t corners, places;
    };
    // A box position is shared by three faces with different normals, so 8 places become 24
    // corners; the plane has one normal and keeps 4 of each.
    for (auto [shape, corners, places] : {Count{"box", 24, 8}, Count{"plane", 4, 4}}) {
        SCOPED_TRACE(shape);
        const SharedCorners shared = ShareCorners(GenerateMesh(shape)->vertices);
        EXPECT_EQ(shared.vertices.size(), corners);
        std::vector<std::uint32_t> distinct = shared.positionIndices;
        // std::unique removes only adjacent repeats, so the indices are sorted first.
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(static_cast<size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin()), places);
    }
    // Corners in one place that differ only in shade, or only in the sign of a zero, stay apart.
    MeshVertex a{{0, 0, 0}, {0, 1, 0}, {0, 0}, 1}, b = a, c = a;
    b.shade = 0.5f;
    c.normal = {-0.0f, 1, 0};
    const SharedCorners shared = ShareCorners({a, b, c});
    EXPECT_EQ(shared.vertices.size(), 3u);
    // All three map to index 0, the first corner found at that place.
    EXPECT_EQ(shared.positionIndices, (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST(MeshTest, UnknownShapesAreRefusedAndKnownOnesCached) {
    EXPECT_FALSE(GenerateMesh("teapot"));
    // Names are case-sensitive.
    EXPECT_FALSE(GenerateMesh("Box"));
    MeshLibrary library;
    EXPECT_EQ(library.Get("teapot"), nullptr);
    const Mesh* box = library.Get("box");
    ASSERT_NE(box, nullptr);
    // Loading another shape in between checks that the box pointer survives the library growing.
    library.Get("sphere");
    EXPECT_EQ(library.Get("box"), box);
}

}  // namespace
