#pragma once
// The little geometry kit the model generator builds with: convex parts (boxes, hulls, prisms,
// cylinders, cones, spheres) placed through a yaw-and-offset frame, written into the primitive of
// one material on one node. Every face is oriented away from a point inside its part, so no
// shape has to get its winding right, and faces never share vertices: the game's look is
// flat-shaded.
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

constexpr float kPi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalized(V3 a) {
    float l = Length(a);
    return l > 1e-9f ? a * (1 / l) : V3{0, 1, 0};
}

struct Vertex {
    V3 position, normal;
    float u = 0, v = 0;
};

struct Material {
    std::string name;
    std::array<float, 4> base{1, 1, 1, 1};
    std::array<float, 3> emission{0, 0, 0};
    int image = -1;  // index into Model::images
};

struct Node {
    std::string name;
    V3 translation;
    std::map<int, std::vector<Vertex>> primitives;  // material -> triangle list
};

struct Model {
    std::vector<Material> materials;
    std::vector<std::vector<unsigned char>> images;  // PNG files
    std::deque<Node> nodes;  // a deque, so builders may keep a node while others are added

    int AddMaterial(Material m) {
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i].name == m.name) return static_cast<int>(i);
        materials.push_back(std::move(m));
        return static_cast<int>(materials.size() - 1);
    }
    Node& AddNode(std::string name, V3 translation = {}) {
        nodes.push_back({std::move(name), translation, {}});
        return nodes.back();
    }
    size_t Triangles() const {
        size_t n = 0;
        for (auto& node : nodes)
            for (auto& [m, v] : node.primitives) n += v.size() / 3;
        return n;
    }
};

inline Material Colour(std::string name, unsigned rgb, float alpha = 1) {
    Material m;
    m.name = std::move(name);
    m.base = {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
    return m;
}
inline Material Glow(std::string name, unsigned rgb, float strength = 1) {
    Material m = Colour(std::move(name), rgb);
    m.emission = {m.base[0] * strength, m.base[1] * strength, m.base[2] * strength};
    return m;
}

// Where the shapes go: rotated by `yaw` degrees about y (towards +x from +z), then moved by
// `origin`. Scenery is placed this way along the road.
struct Frame {
    V3 origin;
    float yaw = 0;
    V3 Apply(V3 p) const {
        float c = std::cos(yaw * kPi / 180), s = std::sin(yaw * kPi / 180);
        return {origin.x + p.x * c + p.z * s, origin.y + p.y, origin.z - p.x * s + p.z * c};
    }
};

class Builder {
public:
    Builder(Node& node, int material, Frame frame = {}) : node_(&node), material_(material), frame_(frame) {}
    Builder& Use(int material) {
        material_ = material;
        return *this;
    }
    Builder& At(Frame frame) {
        frame_ = frame;
        return *this;
    }

    void Triangle(V3 a, V3 b, V3 c, V3 inside, std::array<float, 6> uv = {0, 0, 1, 0, 1, 1}) {
        a = frame_.Apply(a), b = frame_.Apply(b), c = frame_.Apply(c), inside = frame_.Apply(inside);
        V3 n = Normalized(Cross(b - a, c - a));
        if (Dot(n, (a + b + c) * (1.0f / 3) - inside) < 0) {
            std::swap(b, c);
            std::swap(uv[2], uv[4]);
            std::swap(uv[3], uv[5]);
            n = n * -1;
        }
        auto& out = node_->primitives[material_];
        out.push_back({a - node_->translation, n, uv[0], uv[1]});
        out.push_back({b - node_->translation, n, uv[2], uv[3]});
        out.push_back({c - node_->translation, n, uv[4], uv[5]});
    }
    void Quad(V3 a, V3 b, V3 c, V3 d, V3 inside, std::array<float, 4> uv = {0, 0, 1, 1}) {
        float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
        Triangle(a, b, c, inside, {u0, v0, u1, v0, u1, v1});
        Triangle(a, c, d, inside, {u0, v0, u1, v1, u0, v1});
    }

    // Eight corners in box order: bit 0 picks +x, bit 1 +y, bit 2 +z. Side faces (x and z) get
    // `sideUv`, top and bottom the whole picture.
    void Hull(const std::array<V3, 8>& p, std::array<float, 2> sideUvX = {1, 1}, std::array<float, 2> sideUvZ = {1, 1}) {
        V3 inside{};
        for (auto& q : p) inside = inside + q * 0.125f;
        Quad(p[0], p[1], p[3], p[2], inside, {0, 0, sideUvX[0], sideUvX[1]});  // -z
        Quad(p[5], p[4], p[6], p[7], inside, {0, 0, sideUvX[0], sideUvX[1]});  // +z
        Quad(p[4], p[0], p[2], p[6], inside, {0, 0, sideUvZ[0], sideUvZ[1]});  // -x
        Quad(p[1], p[5], p[7], p[3], inside, {0, 0, sideUvZ[0], sideUvZ[1]});  // +x
        if (!skipBottoms_) Quad(p[0], p[1], p[5], p[4], inside);              // -y
        Quad(p[2], p[3], p[7], p[6], inside);                                  // +y
    }
    void Box(V3 lo, V3 hi) { Hull(Corners(lo, hi)); }
    // Paint on a surface: one quad facing up.
    void Flat(float x0, float z0, float x1, float z1, float y) {
        Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {(x0 + x1) / 2, y - 1, (z0 + z1) / 2});
    }
    // Scenery is only ever seen from above: the undersides of its boxes are left out.
    Builder& SkipBottoms() {
        skipBottoms_ = true;
        return *this;
    }
    // A box whose walls carry `columns` x `rows` cells of the window picture.
    void FacadeBox(V3 lo, V3 hi, float cellsAcrossX, float cellsAcrossZ, float rows) {
        Hull(Corners(lo, hi), {cellsAcrossX, rows}, {cellsAcrossZ, rows});
    }
    // A box narrower at the top: the top face is inset by `inset` on x and by the two z amounts
    // (front and back), for cabs, windscreens and roofs.
    void Tapered(V3 lo, V3 hi, float insetX, float insetFront, float insetBack) {
        auto p = Corners(lo, hi);
        for (int i = 0; i < 8; ++i) {
            if (!(i & 2)) continue;
            p[i].x += (i & 1) ? -insetX : insetX;
            p[i].z += (i & 4) ? -insetFront : insetBack;
        }
        Hull(p);
    }
    // A triangle in the xy plane (a gable) extruded along z between z0 and z1.
    void Prism(float x0, float x1, float y0, float apexY, float z0, float z1, float apexX) {
        V3 a{x0, y0, z0}, b{x1, y0, z0}, c{apexX, apexY, z0};
        V3 d{x0, y0, z1}, e{x1, y0, z1}, f{apexX, apexY, z1};
        V3 inside{(x0 + x1 + apexX) / 3, (2 * y0 + apexY) / 3, (z0 + z1) / 2};
        Triangle(a, b, c, inside);
        Triangle(d, e, f, inside);
        Quad(a, b, e, d, inside);
        Quad(b, c, f, e, inside);
        Quad(c, a, d, f, inside);
    }
    // Axis 0 = x, 1 = y, 2 = z.
    void Cylinder(V3 centre, float radius, float halfLength, int axis, int segments, float topRadius = -1) {
        if (topRadius < 0) topRadius = radius;
        auto at = [&](float angle, float h, float r) {
            float a = std::cos(angle) * r, b = std::sin(angle) * r;
            if (axis == 0) return centre + V3{h, a, b};
            if (axis == 1) return centre + V3{a, h, b};
            return centre + V3{a, b, h};
        };
        V3 axisDir = axis == 0 ? V3{1, 0, 0} : axis == 1 ? V3{0, 1, 0} : V3{0, 0, 1};
        V3 top = centre + axisDir * halfLength, bottom = centre - axisDir * halfLength;
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            V3 b0 = at(a0, -halfLength, radius), b1 = at(a1, -halfLength, radius);
            V3 t0 = at(a0, halfLength, topRadius), t1 = at(a1, halfLength, topRadius);
            float u0 = float(i) / segments, u1 = float(i + 1) / segments;
            Triangle(b0, b1, t1, centre, {u0, 0, u1, 0, u1, 1});
            if (topRadius > 0) Triangle(b0, t1, t0, centre, {u0, 0, u1, 1, u0, 1});
            if (topRadius > 0) Triangle(top, t0, t1, centre);
            Triangle(bottom, b1, b0, centre);
        }
    }
    void Cone(V3 base, float radius, float height, int segments) {
        Cylinder(base + V3{0, height / 2, 0}, radius, height / 2, 1, segments, 0);
    }
    void Sphere(V3 centre, float radius, int rings, int segments, float squash = 1) {
        auto at = [&](int ring, int seg) {
            float theta = kPi * ring / rings, phi = 2 * kPi * seg / segments;
            return centre + V3{std::sin(theta) * std::cos(phi) * radius, std::cos(theta) * radius * squash,
                               std::sin(theta) * std::sin(phi) * radius};
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                if (r != 0) Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), centre);
                if (r != rings - 1) Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), centre);
            }
    }

    static std::array<V3, 8> Corners(V3 lo, V3 hi) {
        std::array<V3, 8> p;
        for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        return p;
    }

private:
    Node* node_;
    int material_;
    Frame frame_;
    bool skipBottoms_ = false;
};

}  // namespace modelgen
