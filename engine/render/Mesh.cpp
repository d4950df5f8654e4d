/*
 * Builds triangle meshes for named shapes and folds repeated corners into index lists.
 * GenerateMesh picks the shape and drives a MeshBuilder: a part's inside point and shade are set
 * first, triangles are appended against them, and Finish adds the bounds and hands the mesh over.
 * MeshLibrary::Get keeps each result by name. ShareCorners works apart from these, on any flat
 * list of triangle corners.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace engine {
namespace {

// Builds triangles of convex parts. Each part names a point inside it, and every face is
// oriented away from that point, so no generator has to get the winding of each face right.
class MeshBuilder {
public:
    // Holds for all triangles up to the next call. Box, Cylinder, Sphere and Prism call it
    // themselves; code that uses Triangle or Quad directly must call it first.
    void BeginPart(Vec3 inside, float shade = 1) {
        inside_ = inside;
        shade_ = shade;
    }

    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1}) {
        Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
        // A negative dot product means the normal points towards the inside point. Swapping two
        // corners reverses the winding, so their texture coordinates must swap too and the normal
        // must flip to match.
        if (Vec3::Dot(n, (a + b + c) / 3.0f - inside_) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        // Each triangle gets three vertices of its own with one flat normal, so neighbouring faces
        // keep hard edges.
        for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}})
            mesh_.vertices.push_back({p, n, uv, shade_});
    }
    // Corners go round the outline in either direction; the split runs from a to c.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        Triangle(a, b, c, {0, 0}, {1, 0}, {1, 1});
        Triangle(a, c, d, {0, 0}, {1, 1}, {0, 1});
    }

    void Box(Vec3 min, Vec3 max, float shade = 1) {
        BeginPart((min + max) * 0.5f, shade);
        Vec3 p[8];
        // Bit 0 of the index picks x, bit 1 y and bit 2 z: p[5] is max.x, min.y, max.z. Counting
        // order is not outline order, which is why the faces below list 0, 1, 3, 2 and the like.
        for (int i = 0; i < 8; ++i)
            p[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
        Quad(p[0], p[1], p[3], p[2]);  // -z
        Quad(p[4], p[5], p[7], p[6]);  // +z
        Quad(p[0], p[2], p[6], p[4]);  // -x
        Quad(p[1], p[3], p[7], p[5]);  // +x
        Quad(p[0], p[1], p[5], p[4]);  // -y
        Quad(p[2], p[3], p[7], p[6]);  // +y
    }

    // A cylinder along y, or along x when `alongX` (wheels).
    void Cylinder(Vec3 centre, float radius, float halfLength, bool alongX, int segments, float shade = 1) {
        auto at = [&](float angle, float h) {
            float a = std::cos(angle) * radius, b = std::sin(angle) * radius;
            return alongX ? centre + Vec3{h, a, b} : centre + Vec3{a, h, b};
        };
        BeginPart(centre, shade);
        Vec3 top = alongX ? centre + Vec3{halfLength, 0, 0} : centre + Vec3{0, halfLength, 0};
        Vec3 bottom = alongX ? centre - Vec3{halfLength, 0, 0} : centre - Vec3{0, halfLength, 0};
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            // The last segment ends at u = 1 instead of returning to 0, so the texture does not
            // run backwards across the seam. With 20 segments it covers 0.95 to 1.
            float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
            Vec3 b0 = at(a0, -halfLength), b1 = at(a1, -halfLength), t0 = at(a0, halfLength), t1 = at(a1, halfLength);
            // The side is not a Quad because that would repeat the whole texture on every segment.
            Triangle(b0, b1, t1, {u0, 0}, {u1, 0}, {u1, 1});
            Triangle(b0, t1, t0, {u0, 0}, {u1, 1}, {u0, 1});
            // The caps are fans round their centre, mapped to a circle that fills the texture
            // square.
            Vec2 c{0.5f, 0.5f};
            Vec2 e0{0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)};
            Vec2 e1{0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)};
            Triangle(top, t0, t1, c, e0, e1);
            Triangle(bottom, b1, b0, c, e1, e0);
        }
    }

    // Ring 0 is the pole at +y and ring `rings` the one at -y. It takes at least two rings: with
    // one, both tests below fail and nothing is added. 10 rings of 16 segments give 288 triangles,
    // 32 fewer than full quads would.
    void Sphere(Vec3 centre, float radius, int rings, int segments, float shade = 1) {
        BeginPart(centre, shade);
        auto at = [&](int ring, int seg) {
            float theta = kPi * ring / rings, phi = 2 * kPi * seg / segments;
            return centre + Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius;
        };
        auto uv = [&](int ring, int seg) {
            return Vec2{static_cast<float>(seg) / segments, 1 - static_cast<float>(ring) / rings};
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // The first and last rings meet at the poles: one triangle there, not a quad
                // with a zero-area half.
                if (r != 0) Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), uv(r, s), uv(r, s + 1), uv(r + 1, s + 1));
                if (r != rings - 1) Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), uv(r, s), uv(r + 1, s + 1), uv(r + 1, s));
            }
    }

    // A triangle in the xz plane extruded between two heights.
    void Prism(Vec2 a, Vec2 b, Vec2 c, float y0, float y1, float shade = 1) {
        // The centroid lies inside any triangle that has area, so it serves as the inside point.
        // The second Vec2 component becomes z.
        Vec2 m = (a + b + c) / 3.0f;
        BeginPart({m.x, (y0 + y1) / 2, m.y}, shade);
        auto lo = [&](Vec2 p) { return Vec3{p.x, y0, p.y}; };
        auto hi = [&](Vec2 p) { return Vec3{p.x, y1, p.y}; };
        Triangle(lo(a), lo(b), lo(c));
        Triangle(hi(a), hi(b), hi(c));
        Quad(lo(a), lo(b), hi(b), hi(a));
        Quad(lo(b), lo(c), hi(c), hi(b));
        Quad(lo(c), lo(a), hi(a), hi(c));
    }

    // Call it once, last: the mesh is moved out of the builder. With no vertices the bounds stay
    // inverted, lo above hi.
    Mesh Finish() {
        Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Vec3 hi = -lo;
        for (auto& v : mesh_.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        mesh_.boundsMin = lo;
        mesh_.boundsMax = hi;
        return std::move(mesh_);
    }

private:
    Mesh mesh_;
    Vec3 inside_;
    float shade_ = 1;
};

void BuildRamp(MeshBuilder& b) {
    // Low edge at z = -0.5 on the ground, high edge at z = +0.5, 1 up.
    Vec3 l0{-0.5f, -0.5f, -0.5f}, l1{0.5f, -0.5f, -0.5f};
    Vec3 f0{-0.5f, -0.5f, 0.5f}, f1{0.5f, -0.5f, 0.5f};
    Vec3 t0{-0.5f, 0.5f, 0.5f}, t1{0.5f, 0.5f, 0.5f};
    // This is the centroid of the triangular side: y averages -0.5, -0.5 and 0.5, z averages -0.5,
    // 0.5 and 0.5. The origin would not do, as it lies on the slope itself and gives that face no
    // inward or outward side.
    b.BeginPart({0, -1.0f / 6, 1.0f / 6});
    b.Quad(l0, l1, f1, f0);  // bottom
    b.Quad(f0, f1, t1, t0);  // back wall
    b.Quad(l0, l1, t1, t0);  // slope
    b.Triangle(l0, f0, t0);
    b.Triangle(l1, f1, t1);
}

// Stands on y = 0 and faces +z, unlike the unit shapes centred on the origin. The wheels' centre
// height equals their radius, so they touch the ground, and they reach x = 0.95, just outside the
// chassis.
void BuildVehicle(MeshBuilder& b) {
    constexpr float tyre = 0.25f, window = 0.45f;
    b.Box({-0.9f, 0.3f, -2.1f}, {0.9f, 1.1f, 2.1f});       // chassis
    b.Box({-0.9f, 1.1f, -2.1f}, {0.9f, 2.2f, 0.6f});       // rear box
    b.Box({-0.8f, 1.1f, 0.6f}, {0.8f, 1.85f, 1.5f});       // cab
    b.Box({-0.75f, 1.3f, 1.5f}, {0.75f, 1.75f, 1.52f}, window);
    b.Box({-0.3f, 2.2f, -0.2f}, {0.3f, 2.35f, 0.2f}, 1.2f);  // light bar
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.4f, 1.4f}) b.Cylinder({x, 0.35f, z}, 0.35f, 0.15f, true, 12, tyre);
}

// Feet are at y = 0 and the top of the head at 1.62 + 0.15 = 1.77.
void BuildFigure(MeshBuilder& b) {
    b.Box({-0.2f, 0, -0.12f}, {-0.02f, 0.8f, 0.12f}, 0.6f);  // legs
    b.Box({0.02f, 0, -0.12f}, {0.2f, 0.8f, 0.12f}, 0.6f);
    b.Box({-0.25f, 0.8f, -0.15f}, {0.25f, 1.45f, 0.15f});     // torso
    b.Box({-0.36f, 0.85f, -0.08f}, {-0.26f, 1.42f, 0.08f});   // arms
    b.Box({0.26f, 0.85f, -0.08f}, {0.36f, 1.42f, 0.08f});
    b.Sphere({0, 1.62f, 0}, 0.15f, 6, 10, 1.1f);              // head
}

// Points along +z: the shaft ends at z = 0.1, where the head starts, and the tip is at 0.5.
void BuildArrow(MeshBuilder& b) {
    b.Box({-0.2f, -0.1f, -0.5f}, {0.2f, 0.1f, 0.1f});
    b.Prism({-0.5f, 0.1f}, {0.5f, 0.1f}, {0, 0.5f}, -0.1f, 0.1f);
}

}  // namespace

// Must list the same names as the branches of GenerateMesh, which does not read this list.
const std::vector<std::string>& MeshShapeNames() {
    static const std::vector<std::string> names{"box", "cylinder", "ramp", "plane", "sphere", "vehicle", "figure", "arrow"};
    return names;
}

std::optional<Mesh> GenerateMesh(std::string_view shape) {
    MeshBuilder b;
    if (shape == "box") {
        b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    } else if (shape == "cylinder") {
        b.Cylinder({}, 0.5f, 0.5f, false, 20);
    } else if (shape == "sphere") {
        b.Sphere({}, 0.5f, 10, 16);
    } else if (shape == "plane") {
        // A point below makes the single face look up. The first triangle's cross product comes
        // out as (0, -1, 0), against the direction away from this point, so Triangle flips it to
        // +y.
        b.BeginPart({0, -1, 0});
        b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f});
    } else if (shape == "ramp") {
        BuildRamp(b);
    } else if (shape == "vehicle") {
        BuildVehicle(b);
    } else if (shape == "figure") {
        BuildFigure(b);
    } else if (shape == "arrow") {
        BuildArrow(b);
    } else {
        return std::nullopt;
    }
    return b.Finish();
}

namespace {

// Keys compare the bytes, not the values: -0 and 0 stay apart, as the GPU would see them.
template <size_t Bytes>
struct CornerKey {
    unsigned char bytes[Bytes];
    bool operator==(const CornerKey& o) const { return std::memcmp(bytes, o.bytes, Bytes) == 0; }
};
template <size_t Bytes>
struct CornerHash {
    // Hashes the same bytes that operator== compares, so equal keys get equal hashes.
    size_t operator()(const CornerKey<Bytes>& k) const {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (unsigned char b : k.bytes) h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
template <size_t Bytes>
CornerKey<Bytes> KeyOf(const void* from) {
    CornerKey<Bytes> k;
    std::memcpy(k.bytes, from, Bytes);
    return k;
}

}  // namespace

// Gives two index lists over one vertex list, each as long as the input and in its order.
// `indices` joins corners equal in every field; `positionIndices` joins those that share only a
// position. The box's 36 corners lie at 8 places, so its second list holds 8 different values.
SharedCorners ShareCorners(const std::vector<MeshVertex>& triangles) {
    static_assert(sizeof(MeshVertex) == 9 * sizeof(float), "no padding bytes in a corner's key");
    SharedCorners out;
    out.indices.reserve(triangles.size());
    out.positionIndices.reserve(triangles.size());
    std::unordered_map<CornerKey<sizeof(MeshVertex)>, std::uint32_t, CornerHash<sizeof(MeshVertex)>> corners;
    std::unordered_map<CornerKey<sizeof(Vec3)>, std::uint32_t, CornerHash<sizeof(Vec3)>> places;
    corners.reserve(triangles.size());
    places.reserve(triangles.size());
    for (const MeshVertex& v : triangles) {
        // The size before the push is the index the new vertex will get; a corner seen before
        // keeps its first index.
        auto [corner, added] = corners.try_emplace(KeyOf<sizeof(MeshVertex)>(&v), static_cast<std::uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(corner->second);
        // A new place always comes with a new corner, so the index stored is that of the first
        // vertex there.
        out.positionIndices.push_back(places.try_emplace(KeyOf<sizeof(Vec3)>(&v.position), corner->second).first->second);
    }
    return out;
}

// An unknown shape is stored as an empty entry, so asking again returns null without another
// attempt.
const Mesh* MeshLibrary::Get(std::string_view shape) {
    auto it = meshes_.find(shape);
    if (it == meshes_.end()) it = meshes_.emplace(std::string(shape), GenerateMesh(shape)).first;
    return it->second ? &*it->second : nullptr;
}

}  // namespace engine
