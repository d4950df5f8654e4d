// Writes the game's models as binary glTF into <out>/Models, and the shop's vehicle pictures,
// rendered from the same vehicle models, into <out>/Pictures/Vehicles:
//
//   modelgen OUT_DIR LEVELS_JSON
//
// Models/Vehicles/Vehicle0..5   the shop's vehicles (named wheel, door, light and beacon nodes)
// Models/World/...              the hospital, the accident scene, the stretchers, the guide arrow
// Models/Levels/Level1..10      each level's static scenery (road markings, kerbs or guard rails,
//                               pillars, lamps, buildings, trees, landmark) in nodes by cell
//                               of the ground, see Cells.h
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

#include "Cells.h"
#include "Glb.h"
#include "Picture.h"
#include "Vehicles.h"
#include "World.h"

namespace modelgen {
namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------- world props

Model Hospital() {
    Model m;
    int image = 0;
    m.images.push_back(WindowPicture(false, 7));
    WorldMaterials w = AddWorldMaterials(m, image);
    Node& n = m.AddNode("Hospital");
    Builder b(n, w.facade[4]);
    // Origin at the entrance, on the level of the road; the walls run down to the fields below.
    b.FacadeBox({3, -14, -11}, {19, 17, 11}, 22 / 3.2f / kColumns, 22 / 3.2f / kColumns, 10.0f / kRows);
    b.Use(w.facade[1]).FacadeBox({5, -14, 11}, {17, 9, 21}, 10 / 3.2f / kColumns, 10 / 3.2f / kColumns, 7.0f / kRows);
    b.Use(w.roof[1]).Box({2.8f, 17, -11.2f}, {19.2f, 17.5f, 11.2f});
    // The "H" of the roof sign, on a blue board facing the road.
    Node& sign = m.AddNode("SignH", {2.7f, 20, 0});
    Builder s(sign, w.blue);
    s.Box({2.6f, 17.5f, -2.4f}, {2.8f, 22.3f, 2.4f});
    s.Use(w.white).Box({2.5f, 18.3f, -1.5f}, {2.6f, 21.5f, -0.8f});
    s.Box({2.5f, 18.3f, 0.8f}, {2.6f, 21.5f, 1.5f});
    s.Box({2.5f, 19.55f, -0.8f}, {2.6f, 20.25f, 0.8f});
    // Helipad on the roof.
    b.Use(w.dark).Cylinder({11, 17.55f, 0}, 5, 0.05f, 1, 16);
    b.Use(w.white).Box({9.2f, 17.6f, -1.6f}, {9.8f, 17.65f, 1.6f});
    b.Box({12.2f, 17.6f, -1.6f}, {12.8f, 17.65f, 1.6f});
    b.Box({9.8f, 17.6f, -0.3f}, {12.2f, 17.65f, 0.3f});
    // Red crosses on the front wall.
    for (float z : {-7.0f, 7.0f}) {
        b.Use(w.red).Box({2.9f, 10, z - 0.6f}, {3.0f, 14, z + 0.6f});
        b.Box({2.9f, 11.4f, z - 2}, {3.0f, 12.6f, z + 2});
    }
    // The entrance: doors under a canopy on two posts at the kerb.
    b.Use(w.glass).Box({2.9f, 0, -3}, {3.0f, 3, 3});
    b.Use(w.white).Box({-0.6f, 3.4f, -5}, {3.2f, 3.8f, 5});
    b.Use(w.red).Box({-0.65f, 3.4f, -5.05f}, {3.2f, 3.55f, 5.05f});
    b.Use(w.metal);
    for (float z : {-4.5f, 4.5f}) b.Box({-0.4f, 0, z - 0.12f}, {-0.16f, 3.4f, z + 0.12f});
    b.Use(w.concrete).Box({-0.6f, -0.1f, -6}, {3, 0.05f, 6});  // forecourt
    // An "H" on the canopy's edge, where a driver on the road reads it.
    Builder h(sign, w.blue);
    h.Box({-0.8f, 3.85f, -1.1f}, {-0.65f, 5.75f, 1.1f});
    h.Use(w.white).Box({-0.86f, 4.1f, -0.75f}, {-0.8f, 5.5f, -0.4f});
    h.Box({-0.86f, 4.1f, 0.4f}, {-0.8f, 5.5f, 0.75f});
    h.Box({-0.86f, 4.62f, -0.4f}, {-0.8f, 4.98f, 0.4f});
    return m;
}

Model AccidentScene() {
    Model m;
    WorldMaterials w = AddWorldMaterials(m, -1);
    int wreck = m.AddMaterial(Colour("Wreck", 0x5e7e9e));
    Node& n = m.AddNode("AccidentScene");
    Builder b(n, w.asphalt);
    // A lay-by beside the road, the crashed car across it, cones and a barrier along the lane.
    b.Box({-2.8f, -0.6f, -7}, {2.8f, -0.02f, 7});
    b.Use(w.white).Box({2.5f, -0.02f, -7}, {2.7f, 0.0f, 7});
    Car(b, w, {{-0.6f, 0, 1.5f}, 62}, wreck, true);
    b.At({});
    b.Use(w.dark).Box({-1.8f, 0, -1.2f}, {-0.4f, 0.02f, 0.4f});  // oil on the road
    for (float z : {-6.0f, -3.5f, -1.0f, 1.5f, 4.0f, 6.5f}) Cone(b, w, {{2.1f, 0, z}, 0});
    Barrier(b, w, {{-1.2f, 0, -5.6f}, 0}, 2.6f);
    // A warning triangle.
    b.At({{1.2f, 0, 6.2f}, 0});
    b.Use(w.red).Prism(-0.35f, 0.35f, 0, 0.6f, -0.03f, 0.03f, 0);
    return m;
}

Model Stretchers() {
    Model m;
    WorldMaterials w = AddWorldMaterials(m, -1);
    Node& n = m.AddNode("Stretchers");
    Builder b(n, w.asphalt);
    b.Box({-2.8f, -0.6f, -7}, {2.8f, -0.02f, 7});
    for (int i = 0; i < 3; ++i) Stretcher(b, w, {{-0.6f + (i % 2) * 0.9f, 0, -3.5f + i * 3.2f}, 12.0f * (i - 1)}, i);
    // A first-aid bag and a blanket box.
    b.At({});
    b.Use(w.red).Box({1.2f, 0, 3.8f}, {1.7f, 0.35f, 4.4f});
    b.Use(w.white).Box({1.37f, 0.35f, 3.95f}, {1.53f, 0.36f, 4.25f});
    for (float z : {-6.0f, 6.0f}) Cone(b, w, {{2.2f, 0, z}, 0});
    return m;
}

// A chunky arrow pointing along +z with its flat face up; the game turns it towards the target
// and rolls it towards the camera.
// Floats over the road at the rescue site: a white board with a red cross on both faces, lit
// from within so it reads in fog and at night, square to the road so the player sees it face on.
Model SiteMarker() {
    Model m;
    int board = m.AddMaterial(Glow("MarkerBoard", 0xffffff, 0.35f));
    int cross = m.AddMaterial(Glow("MarkerCross", 0xe5413a, 0.6f));
    Node& n = m.AddNode("SiteMarker");
    Builder b(n, board);
    b.Box({-1.25f, -1.25f, -0.08f}, {1.25f, 1.25f, 0.08f});
    b.Use(cross);
    for (float z : {-0.12f, 0.08f}) {
        b.Box({-0.32f, -0.95f, z}, {0.32f, 0.95f, z + 0.04f});
        b.Box({-0.95f, -0.32f, z}, {0.95f, 0.32f, z + 0.04f});
    }
    return m;
}

Model GuideArrow() {
    Model m;
    int gold = m.AddMaterial(Glow("Arrow", 0xffd23f, 0.55f));
    int edge = m.AddMaterial(Colour("ArrowEdge", 0xb86e00));
    Node& n = m.AddNode("Arrow");
    Builder b(n, gold);
    b.Box({-0.28f, -0.14f, -0.9f}, {0.28f, 0.14f, 0.1f});
    std::array<V3, 8> head = Builder::Corners({-0.75f, -0.16f, 0.1f}, {0.75f, 0.16f, 0.95f});
    for (int i = 4; i < 8; ++i) head[i].x = 0;
    b.Hull(head);
    b.Use(edge).Box({-0.3f, -0.2f, -0.95f}, {0.3f, -0.12f, 0.1f});
    std::array<V3, 8> rim = Builder::Corners({-0.8f, -0.22f, 0.05f}, {0.8f, -0.14f, 1.02f});
    for (int i = 4; i < 8; ++i) rim[i].x = 0;
    b.Hull(rim);
    return m;
}

// ---------------------------------------------------------------- level scenery

constexpr float kSideRoad = 24;  // metres of side road beyond a junction, as tools/levels builds it
constexpr float kRunUp = 12;     // metres of deck behind the start, as tools/levels builds it
// The first street lamp stands ahead of the start, out of the follow camera's face; tools/levels
// puts the night lights in the same heads.
constexpr float kFirstLamp = 40;
// A lamp whose post would stand closer than this to the deck is left out (so does tools/levels).
constexpr float kLampClearance = 0.5f;

struct Road {
    std::vector<std::array<float, 2>> points;
    float height, width;

    float Length() const {
        float total = 0;
        for (size_t i = 1; i < points.size(); ++i) total += std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
        return total;
    }
    // Point and heading (degrees, 0 = +z, 90 = +x) at `d` metres along the road.
    std::pair<V3, float> At(float d) const {
        for (size_t i = 1; i < points.size(); ++i) {
            float dx = points[i][0] - points[i - 1][0], dz = points[i][1] - points[i - 1][1];
            float l = std::hypot(dx, dz);
            if (d <= l || i + 1 == points.size()) {
                float t = std::min(d / l, 1.0f);
                return {{points[i - 1][0] + dx * t, height, points[i - 1][1] + dz * t}, std::atan2(dx, dz) * 180 / kPi};
            }
            d -= l;
        }
        return {{points[0][0], height, points[0][1]}, 0};
    }
    float Distance(float x, float z) const {
        float best = 1e9f;
        for (size_t i = 1; i < points.size(); ++i) {
            float ax = points[i - 1][0], az = points[i - 1][1], dx = points[i][0] - ax, dz = points[i][1] - az;
            float t = std::clamp(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - ax - dx * t, z - az - dz * t));
        }
        return best;
    }
};

// What sets a level apart: what stands beside its road and how its road is finished.
struct Theme {
    float towers = 0, houses = 0, shops = 0, roundTrees = 0, pines = 0, poplars = 0, parked = 0;
    bool guardRails = false, litWindows = false, snowy = false;
    float lampSpacing = 36;
    float density = 1;  // scenery per metre of road, relative
    unsigned pillar = 0x9aa0a6;
};

Theme ThemeFor(const std::string& name) {
    Theme t;
    if (name == "downtown") t.towers = 5, t.shops = 3, t.poplars = 1, t.parked = 2, t.density = 1.3f;
    else if (name == "suburb") t.houses = 6, t.roundTrees = 3, t.parked = 1.5f, t.shops = 0.5f;
    else if (name == "park") t.roundTrees = 6, t.poplars = 2, t.pines = 1, t.houses = 0.3f, t.lampSpacing = 28;
    else if (name == "river") t.roundTrees = 2, t.poplars = 3, t.houses = 2, t.guardRails = true, t.pillar = 0xc2b8a3;
    else if (name == "hills") t.pines = 5, t.roundTrees = 1, t.houses = 0.6f, t.guardRails = true, t.density = 0.8f;
    else if (name == "harbour") t.shops = 1, t.towers = 0.7f, t.parked = 1, t.guardRails = true, t.density = 0.6f;
    else if (name == "dusk") t.houses = 3, t.shops = 2, t.towers = 1, t.roundTrees = 2, t.parked = 1;
    else if (name == "night") t.towers = 4, t.shops = 2, t.parked = 1, t.litWindows = true, t.lampSpacing = 24;
    else if (name == "fog") t.pines = 4, t.poplars = 2, t.houses = 1, t.guardRails = true;
    else if (name == "snow") t.pines = 6, t.houses = 1, t.guardRails = true, t.snowy = true, t.pillar = 0x8d949c;
    return t;
}

class LevelScenery {
public:
    LevelScenery(const Json& level, int number)
        : number_(number), theme_(ThemeFor(level.value("theme", "suburb"))), name_(level.value("theme", "suburb")),
          rng_(static_cast<unsigned>(number * 7919)) {
        for (auto& p : level.at("road")) road_.points.push_back({p[0].get<float>(), p[1].get<float>()});
        road_.height = level.at("height").get<float>();
        road_.width = level.at("width").get<float>();
        model_.images.push_back(WindowPicture(theme_.litWindows, static_cast<unsigned>(number)));
        w_ = AddWorldMaterials(model_, 0, theme_.snowy);
        pillarMat_ = model_.AddMaterial(Colour("Pillar", theme_.pillar));
        node_ = &model_.AddNode("Scenery");
    }

    Model Build() {
        RoadFinish();
        Ground();
        Landmark();
        Scatter();
        return SplitIntoCells(std::move(model_), CellSplit{});
    }

private:
    Builder B(int material) { return std::move(Builder(*node_, material).SkipBottoms()); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    bool Free(float x, float z, float radius) {
        if (road_.Distance(x, z) < road_.width / 2 + radius + 4) return false;
        for (auto& [px, pz, pr] : placed_)
            if (std::hypot(px - x, pz - z) < pr + radius + 1.5f) return false;
        return true;
    }
    void Take(float x, float z, float radius) { placed_.push_back({x, z, radius}); }

    // Turn in degrees from stretch i - 1 into stretch i at point i, positive towards the stretch's +x.
    float Turn(size_t i) const {
        auto& pts = road_.points;
        if (i == 0 || i + 1 >= pts.size()) return 0;
        float in = std::atan2(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]);
        float out = std::atan2(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]);
        float turn = (out - in) * 180 / kPi;
        while (turn > 180) turn -= 360;
        while (turn < -180) turn += 360;
        return turn;
    }
    static bool IsJunction(size_t i) { return i % 2 == 1; }

    // Where a line `x` metres beside stretch i (from point i - 1 to point i) starts and ends along
    // it. Lines meet their neighbours' in a mitre, so nothing beside the road runs across the next
    // stretch's deck at a bend; at the road's ends they run `reach` metres past the end point (and
    // along the run-up behind the start), and where a side road carries straight on, the outer
    // line of the stretch after it starts past the side road's mouth.
    std::pair<float, float> Span(size_t i, float x, float length, float reach) const {
        float w = road_.width, start = -reach - kRunUp, end = length + reach;
        auto mitre = [](float turn) { return std::tan(turn * kPi / 360); };
        if (float turn = Turn(i - 1); i > 1) {
            start = x * mitre(turn);
            bool outer = x * turn < 0;
            if (outer && IsJunction(i - 1) && std::fabs(turn) > 1) {
                float s = std::sin(std::fabs(turn) * kPi / 180), c = std::cos(turn * kPi / 180);
                start = (w / 2 + std::fabs(x) * c) / s;
            }
        }
        if (float turn = Turn(i); i + 1 < road_.points.size()) {
            bool outer = x * turn < 0;
            end = outer && IsJunction(i) ? length + w / 2 : length - x * mitre(turn);
        }
        return {start, end};
    }

    // Markings, kerbs or guard rails, pillars and street lamps along every stretch of road.
    void RoadFinish() {
        float h = road_.height, w = road_.width;
        auto& pts = road_.points;
        for (size_t i = 1; i < pts.size(); ++i) {
            V3 a{pts[i - 1][0], 0, pts[i - 1][1]}, c{pts[i][0], 0, pts[i][1]};
            V3 d = c - a;
            float length = Length(d), yaw = std::atan2(d.x, d.z) * 180 / kPi;
            Builder b = B(w_.white);
            b.At({a, yaw});
            for (float z = 4; z + 3 < length; z += 9) b.Flat(-0.12f, z, 0.12f, z + 3, h + 0.02f);  // centre dashes
            for (float side : {-1.0f, 1.0f}) {
                float x = side * (w / 2 - 0.55f);
                auto [lineStart, lineEnd] = Span(i, x, length, 0);
                b.Use(theme_.snowy ? w_.yellow : w_.white).Flat(x - 0.1f, lineStart, x + 0.1f, lineEnd, h + 0.02f);
                float edge = side * (w / 2 + 0.05f);
                auto [edgeStart, edgeEnd] = Span(i, edge, length, w / 2);
                if (!theme_.guardRails) {
                    // A kerb on the very edge of the deck, red and white where the road bends.
                    b.Use(w_.white).Box({edge - 0.35f, h - 0.3f, edgeStart}, {edge + 0.1f, h + 0.12f, edgeEnd});
                    for (float z : {edgeStart, edgeEnd - 3.0f})
                        for (int k = 0; k < 3; ++k)
                            b.Use(w_.red).Box({edge - 0.36f, h - 0.3f, z + k * 1.2f}, {edge + 0.11f, h + 0.13f, z + k * 1.2f + 0.6f});
                }
                // A concrete face under the deck edge, so the road reads as a bridge deck.
                b.Use(w_.concrete).Box({edge - 0.05f, h - 1.3f, edgeStart}, {edge + 0.15f, h - 0.05f, edgeEnd});
            }
            if (theme_.guardRails)
                for (float side : {-1.0f, 1.0f}) {
                    Frame f{a, yaw};
                    auto [railStart, railEnd] = Span(i, side * (w / 2 + 0.1f), length, 0);
                    V3 p0 = f.Apply({side * (w / 2 + 0.1f), 0, railStart}), p1 = f.Apply({side * (w / 2 + 0.1f), 0, railEnd});
                    GuardRail(b, w_, p0, p1, h);
                }
            // Pillars.
            b.At({a, yaw}).Use(pillarMat_);
            int steps = std::max(1, int(length / 30));
            for (int k = 0; k < steps; ++k) {
                float z = (k + 0.5f) * length / steps;
                if (name_ == "river") {
                    b.Box({-w / 2 - 0.5f, 0, z - 1.2f}, {-w / 2 + 1.5f, h - 1, z + 1.2f});
                    b.Box({w / 2 - 1.5f, 0, z - 1.2f}, {w / 2 + 0.5f, h - 1, z + 1.2f});
                    b.Box({-w / 2 - 0.5f, h - 2.2f, z - 1.2f}, {w / 2 + 0.5f, h - 1, z + 1.2f});
                } else {
                    b.Cylinder({0, (h - 1) / 2, z}, 1.1f, (h - 1) / 2, 1, 8);
                    b.Box({-2.5f, h - 1.6f, z - 1}, {2.5f, h - 1, z + 1});
                }
            }
        }
        // Street lamps, alternating sides.
        float total = road_.Length();
        int n = 0;
        for (float d = kFirstLamp; d < total - 6; d += theme_.lampSpacing, ++n) {
            auto [p, yaw] = road_.At(d);
            float side = n % 2 ? 1.0f : -1.0f;
            Frame f{p, yaw};
            V3 at = f.Apply({side * (w / 2 + 1.0f), -h, 0});  // on the verge, clear of the deck's edge
            // Near the inside of a bend the verge of one stretch is under the next one's deck.
            if (road_.Distance(at.x, at.z) < w / 2 + kLampClearance) continue;
            Builder b = B(w_.dark);
            StreetLamp(b, w_, {at, yaw + (side > 0 ? 0 : 180)}, h);
        }
        // Every other bend is a junction: a side road carries straight on (its deck is in the level
        // template, tools/levels) and ends at a barrier.
        for (size_t i = 1; i + 1 < pts.size(); i += 2) {
            V3 a{pts[i - 1][0], 0, pts[i - 1][1]}, c{pts[i][0], h, pts[i][1]};
            V3 d = c - a;
            float yaw = std::atan2(d.x, d.z) * 180 / kPi;
            Builder b = B(w_.white);
            b.At({c, yaw});
            for (float z = w / 2 + 2; z < w / 2 + kSideRoad - 3; z += 9) b.Flat(-0.12f, z, 0.12f, z + 3, 0.02f);
            b.Flat(-w / 2, w / 2 + 0.5f, w / 2, w / 2 + 1.0f, 0.02f);  // give-way line
            Barrier(b, w_, {Frame{c, yaw}.Apply({0, 0, w / 2 + kSideRoad - 0.3f}), yaw}, w);
            // The side road's edges are finished like the road's: kerbs or rails from where they
            // leave the decks of the route to the barrier.
            Frame stub{c, yaw};
            const float end = w / 2 + kSideRoad;
            for (float side : {-1.0f, 1.0f}) {
                float edge = side * (w / 2 + 0.05f), start = w / 2;
                while (start < end - 1 && road_.Distance(stub.Apply({edge, 0, start}).x, stub.Apply({edge, 0, start}).z) < w / 2)
                    start += 0.25f;
                b.At(stub);
                if (theme_.guardRails) {
                    GuardRail(b, w_, stub.Apply({side * (w / 2 + 0.1f), 0, start}), stub.Apply({side * (w / 2 + 0.1f), 0, end - 0.3f}), 0);
                } else {
                    b.Use(w_.white).Box({edge - 0.35f, -0.3f, start}, {edge + 0.1f, 0.12f, end});
                }
                b.At(stub).Use(w_.concrete).Box({edge - 0.05f, -1.3f, start}, {edge + 0.15f, -0.05f, end});
            }
        }
        // Barriers where the road ends.
        for (bool start : {true, false}) {
            auto [p, yaw] = road_.At(start ? 0 : total);
            Frame f{p, yaw};
            V3 at = f.Apply({0, 0, start ? -w / 2 - kRunUp - 0.2f : w / 2 + 0.2f});
            Builder b = B(w_.red);
            Barrier(b, w_, {at, yaw}, w);
        }
    }

    // What lies on the fields: water, hills, plazas.
    void Ground() {
        auto& pts = road_.points;
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (auto& p : pts) x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), z0 = std::min(z0, p[1]), z1 = std::max(z1, p[1]);
        Builder b = B(w_.water);
        float total = road_.Length();
        if (name_ == "river") {
            // A river crossing under the middle of the route, banks of sand.
            auto [p, yaw] = road_.At(total * 0.45f);
            Frame f{{p.x, 0, p.z}, yaw};  // its x runs across the road
            b.At(f).Use(w_.sand).Box({-400, 0.0f, -24}, {400, 0.06f, 24});
            b.Use(w_.water).Box({-400, 0.0f, -18}, {400, 0.1f, 18});
            river_ = {f, 26};
        } else if (name_ == "harbour") {
            // The sea on one side, quays and containers on the other.
            b.At({}).Use(w_.water).Box({x1 + 30, 0, z0 - 300}, {x1 + 600, 0.1f, z1 + 300});
            b.Use(w_.concrete).Box({x1 + 18, 0, z0 - 300}, {x1 + 30, 1.2f, z1 + 300});
            int k = 0;
            for (float z = z0; z < z1; z += 14, ++k)
                for (int stack = 0; stack < 1 + k % 3; ++stack) {
                    const int colours[4] = {w_.red, w_.blue, w_.orange, w_.yellow};
                    float x = x1 + 20 + (k % 2) * 3;
                    if (road_.Distance(x, z) < road_.width / 2 + 8) continue;
                    b.Use(colours[(k + stack) % 4]).Box({x - 1.2f, 1.2f + stack * 2.6f, z}, {x + 1.2f, 3.8f + stack * 2.6f, z + 6});
                }
            for (float z = z0 + 40; z < z1; z += 120) {  // cranes on the quay
                b.At({{x1 + 26, 1.2f, z}, 0}).Use(w_.orange);
                b.Box({-3, 0, -0.3f}, {-2.4f, 24, 0.3f});
                b.Box({2.4f, 0, -0.3f}, {3, 24, 0.3f});
                b.Box({-14, 23, -0.8f}, {30, 25, 0.8f});
                b.Use(w_.dark).Box({-2, 20, -1.5f}, {2, 23, 1.5f});
                b.At({});
            }
        } else if (name_ == "park") {
            Frame f{{(x0 + x1) / 2 + 55, 0, (z0 + z1) / 2}, 0};
            if (road_.Distance(f.origin.x, f.origin.z) > 40) {
                b.At(f).Use(w_.water).Cylinder({0, 0.05f, 0}, 22, 0.06f, 1, 20);
                b.Use(w_.sand).Cylinder({0, 0.02f, 0}, 25, 0.03f, 1, 20);
                Take(f.origin.x, f.origin.z, 26);
            }
            // Footpaths of sand.
            for (float d = 30; d < total; d += 90) {
                auto [p, yaw] = road_.At(d);
                b.At({{p.x, 0, p.z}, yaw + 90}).Use(w_.sand).Box({-80, 0, -1.5f}, {80, 0.04f, 1.5f});
            }
        } else if (name_ == "hills" || name_ == "snow" || name_ == "fog") {
            for (int i = 0; i < 26; ++i) {
                float x = Uniform(x0 - 200, x1 + 200), z = Uniform(z0 - 200, z1 + 200), r = Uniform(25, 60);
                if (road_.Distance(x, z) < r + road_.width) continue;
                b.At({}).Use(theme_.snowy ? w_.snow : w_.grass).Sphere({x, -r * 0.15f, z}, r, 5, 10, 0.45f);
                Take(x, z, r);
            }
        } else if (name_ == "downtown" || name_ == "night") {
            // Streets below the deck: asphalt bands with dashed lines beside the route.
            for (size_t i = 1; i < pts.size(); ++i) {
                V3 a{pts[i - 1][0], 0, pts[i - 1][1]}, c{pts[i][0], 0, pts[i][1]};
                V3 d = c - a;
                float length = Length(d), yaw = std::atan2(d.x, d.z) * 180 / kPi;
                b.At({a, yaw}).Use(w_.asphalt).Box({-road_.width / 2 - 9, 0, -6}, {road_.width / 2 + 9, 0.03f, length + 6});
                b.Use(w_.concrete).Box({-road_.width / 2 - 12, 0, -6}, {-road_.width / 2 - 9, 0.15f, length + 6});
                b.Box({road_.width / 2 + 9, 0, -6}, {road_.width / 2 + 12, 0.15f, length + 6});
                b.Use(w_.white);
                for (float z = 0; z < length; z += 8)
                    for (float side : {-1.0f, 1.0f}) b.Flat(side * (road_.width / 2 + 4) - 0.1f, z, side * (road_.width / 2 + 4) + 0.1f, z + 3, 0.05f);
                // Cars parked along the kerbs.
                for (float z = 6; z < length - 6; z += Uniform(9, 20)) {
                    float side = Uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
                    Frame f{Frame{a, yaw}.Apply({side * (road_.width / 2 + 7.5f), 0, z}), yaw};
                    Car(b, w_, f, CarPaint());
                    b.At({a, yaw});
                }
            }
        }
    }

    int CarPaint() {
        const int paints[6] = {w_.red, w_.blue, w_.white, w_.yellow, w_.dark, w_.facade[5]};
        return paints[rng_() % 6];
    }

    // The one thing each level is remembered by, beside the road halfway to the rescue site.
    void Landmark() {
        float total = road_.Length();
        auto [p, yaw] = road_.At(total * 0.3f);
        float side = number_ % 2 ? 1.0f : -1.0f;
        Frame f{Frame{{p.x, 0, p.z}, yaw}.Apply({side * (road_.width / 2 + 38), 0, 0}), yaw};
        Builder b = B(w_.concrete);
        b.At(f);
        float radius = 16;
        if (name_ == "downtown") {  // a glass skyscraper with a spire
            b.Use(w_.glass).Box({-9, 0, -9}, {9, 90, 9});
            b.Use(w_.metal).Tapered({-9.5f, 90, -9.5f}, {9.5f, 96, 9.5f}, 5, 5, 5);
            b.Cylinder({0, 110, 0}, 0.5f, 14, 1, 6, 0.1f);
            for (float y = 12; y < 90; y += 12) b.Box({-9.3f, y, -9.3f}, {9.3f, y + 0.6f, 9.3f});
        } else if (name_ == "suburb") {  // a church with a steeple
            b.Use(w_.facade[0]).Box({-6, 0, -12}, {6, 9, 12});
            b.Use(w_.roof[0]).Prism(-6.6f, 6.6f, 9, 15, -12.5f, 12.5f, 0);
            b.Use(w_.facade[0]).Box({-3, 0, 12}, {3, 22, 18});
            b.Use(w_.roof[1]).Tapered({-3.3f, 22, 11.7f}, {3.3f, 32, 18.3f}, 3.2f, 3.2f, 3.2f);
        } else if (name_ == "park") {  // a fountain and a bandstand
            b.Use(w_.white).Cylinder({0, 0.4f, 0}, 8, 0.4f, 1, 16);
            b.Use(w_.water).Cylinder({0, 0.82f, 0}, 7.4f, 0.05f, 1, 16);
            b.Use(w_.white).Cylinder({0, 2.5f, 0}, 1, 2, 1, 8);
            b.Use(w_.water).Sphere({0, 5.2f, 0}, 2.2f, 4, 8, 0.6f);
        } else if (name_ == "river") {  // a stone arch bridge downstream
            if (river_) {
                b.At({river_->first.Apply({70, 0, 0}), river_->first.yaw});
                b.Use(w_.sand).Box({-4, 0, -26}, {4, 6, 26});
                b.Box({-4, 6, -26}, {4, 7.5f, 26});
                for (float z : {-14.0f, 0.0f, 14.0f}) b.Use(w_.facade[2]).Cylinder({0, 3, z}, 2, 4, 0, 8);
            }
            radius = 0;
        } else if (name_ == "hills") {  // a windmill on a hilltop
            b.Use(w_.white).Cylinder({0, 9, 0}, 3, 9, 1, 10, 2);
            b.Use(w_.roof[0]).Cone({0, 18, 0}, 3, 3, 10);
            b.Use(w_.trunk);
            b.Box({-0.3f, 7, 2.2f}, {0.3f, 23, 2.6f});
            b.Box({-8, 14.7f, 2.2f}, {8, 15.3f, 2.6f});
        } else if (name_ == "harbour") {  // a lighthouse
            b.Use(w_.white).Cylinder({0, 14, 0}, 3.5f, 14, 1, 12, 2.5f);
            for (float y : {6.0f, 16.0f}) b.Use(w_.red).Cylinder({0, y, 0}, 3.3f, 2.5f, 1, 12);
            b.Use(w_.lamp).Cylinder({0, 30, 0}, 2, 2, 1, 10);
            b.Use(w_.red).Cone({0, 32, 0}, 2.6f, 3, 10);
        } else if (name_ == "dusk") {  // a big wheel
            b.Use(w_.metal);
            b.Box({-0.4f, 0, -6}, {0.4f, 22, -5});
            b.Box({-0.4f, 0, 5}, {0.4f, 22, 6});
            b.Cylinder({0, 22, 0}, 18, 0.3f, 0, 24, 18);
            b.Use(w_.dark).Cylinder({0, 22, 0}, 16.5f, 0.35f, 0, 24, 16.5f);
            for (int i = 0; i < 12; ++i) {
                float a = i * 2 * kPi / 12;
                b.Use(i % 2 ? w_.red : w_.yellow).Box({-1.2f, 22 + std::sin(a) * 18 - 2.4f, std::cos(a) * 18 - 1.2f},
                                                       {1.2f, 22 + std::sin(a) * 18, std::cos(a) * 18 + 1.2f});
            }
        } else if (name_ == "night") {  // a television tower with a lit deck
            b.Use(w_.concrete).Cylinder({0, 45, 0}, 4, 45, 1, 12, 2);
            b.Use(w_.lamp).Cylinder({0, 92, 0}, 9, 3, 1, 14);
            b.Use(w_.metal).Cylinder({0, 110, 0}, 0.6f, 15, 1, 6, 0.1f);
        } else if (name_ == "fog") {  // a radio mast
            b.Use(w_.red);
            for (int i = 0; i < 8; ++i) b.Use(i % 2 ? w_.white : w_.red).Cylinder({0, 5 + i * 10.0f, 0}, 1.4f - i * 0.12f, 5, 1, 4, 1.28f - i * 0.12f);
            b.Use(w_.lamp).Sphere({0, 86, 0}, 1.2f, 3, 6);
        } else if (name_ == "snow") {  // a ski lodge with cable-car pylons
            b.Use(w_.trunk).Box({-9, 0, -7}, {9, 6, 7});
            b.Use(w_.snow).Prism(-10, 10, 6, 12, -8, 8, 0);
            b.Use(w_.metal);
            for (float z : {30.0f, 70.0f, 110.0f}) b.Box({-0.8f, 0, z}, {0.8f, 20 + z * 0.1f, z + 1.6f});
        }
        if (radius > 0) Take(f.origin.x, f.origin.z, radius);
    }

    // Buildings and trees beside the route, in the theme's mix, clear of the road and each other.
    void Scatter() {
        float total = road_.Length(), w = road_.width;
        const float weights[7] = {theme_.towers, theme_.houses, theme_.shops, theme_.roundTrees, theme_.pines, theme_.poplars, 0};
        float sum = 0;
        for (float v : weights) sum += v;
        if (sum <= 0) return;
        // Scenery also stands beyond both ends of the road, so the hospital at the end of the drive
        // and the start are framed by more than an empty field.
        const float before = 40, beyond = 120;
        int count = int((total + before + beyond) / 8.0f * theme_.density);
        for (int i = 0, tries = 0; i < count && tries < count * 8; ++tries) {
            float d = Uniform(-before, total + beyond), side = Uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
            float off = w / 2 + std::pow(Uniform(0, 1), 1.6f) * 90 + 10;
            auto [p, yaw] = road_.At(std::clamp(d, 0.0f, total));
            Frame around{{p.x, 0, p.z}, yaw};
            V3 at = around.Apply({side * off, 0, d - std::clamp(d, 0.0f, total)});
            if (river_ && std::fabs(river_->first.yaw) < 1000) {
                // Nothing stands in the river.
                float c = std::cos(river_->first.yaw * kPi / 180), s = std::sin(river_->first.yaw * kPi / 180);
                float dz = -(at.x - river_->first.origin.x) * s + (at.z - river_->first.origin.z) * c;
                if (std::fabs(dz) < river_->second + 4) continue;
            }
            float pick = Uniform(0, sum);
            int kind = 0;
            while (kind < 6 && pick > weights[kind]) pick -= weights[kind++];
            // Buildings face the road.
            float face = yaw + (side > 0 ? -90 : 90);
            Builder b = B(w_.white);
            int variant = static_cast<int>(rng_() % 12);
            switch (kind) {
            case 0: {
                float width = Uniform(12, 22), depth = Uniform(12, 20), floors = std::floor(Uniform(8, 26));
                float r = std::hypot(width, depth) / 2;
                if (!Free(at.x, at.z, r)) continue;
                Tower(b, w_, {at, face}, variant, width, depth, floors);
                Take(at.x, at.z, r);
                break;
            }
            case 1: {
                float width = Uniform(7, 11), depth = Uniform(6, 9);
                if (!Free(at.x, at.z, 6.5f)) continue;
                House(b, w_, {at, face}, variant, width, depth);
                if (theme_.roundTrees > 0 && variant % 3 == 0) RoundTree(b, w_, {Frame{at, face}.Apply({width / 2 + 2.5f, 0, 2}), 0}, 0.8f, variant);
                Take(at.x, at.z, 6.5f);
                break;
            }
            case 2: {
                float width = Uniform(10, 16);
                if (!Free(at.x, at.z, width / 2 + 1)) continue;
                Shop(b, w_, {at, face}, variant, width);
                Take(at.x, at.z, width / 2 + 1);
                break;
            }
            case 3:
                if (!Free(at.x, at.z, 2.5f)) continue;
                RoundTree(b, w_, {at, Uniform(0, 360)}, Uniform(0.8f, 1.4f), variant);
                Take(at.x, at.z, 2.5f);
                break;
            case 4:
                if (!Free(at.x, at.z, 2)) continue;
                PineTree(b, w_, {at, Uniform(0, 360)}, Uniform(0.9f, 1.6f));
                Take(at.x, at.z, 2);
                break;
            default:
                if (!Free(at.x, at.z, 1.5f)) continue;
                Poplar(b, w_, {at, 0}, Uniform(0.9f, 1.3f));
                Take(at.x, at.z, 1.5f);
                break;
            }
            ++i;
        }
    }

    int number_;
    Theme theme_;
    std::string name_;
    std::mt19937 rng_;
    Road road_;
    Model model_;
    WorldMaterials w_;
    int pillarMat_;
    Node* node_;
    std::vector<std::array<float, 3>> placed_;
    std::optional<std::pair<Frame, float>> river_;
};

}  // namespace
}  // namespace modelgen

int main(int argc, char** argv) {
    using namespace modelgen;
    if (argc != 3) {
        std::fprintf(stderr, "usage: modelgen OUT_DIR LEVELS_JSON\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    int failures = 0;
    auto save = [&](const Model& model, const std::string& name) {
        size_t draws = 0;
        for (auto& node : model.nodes) draws += node.primitives.size();
        std::printf("modelgen: %s, %zu triangles, %zu nodes, %zu draws\n", name.c_str(), model.Triangles(), model.nodes.size(), draws);
        if (!WriteGlb(model, out / "Models" / (name + ".glb"))) {
            std::fprintf(stderr, "modelgen: cannot write %s\n", name.c_str());
            ++failures;
        }
    };
    const std::function<Model()> vehicles[6] = {CityAmbulance, RapidResponder, MountainRescue, FireRescue, NightPatrol, GoldenAmbulance};
    for (int i = 0; i < 6; ++i) {
        Model m = vehicles[i]();
        save(m, std::string("Vehicles/") + kVehicleSpecs[i].name);
        if (!RenderPicture(m, 320, 200, out / "Pictures" / "Vehicles" / (std::string(kVehicleSpecs[i].name) + ".png"))) ++failures;
    }
    save(Hospital(), "World/Hospital");
    save(AccidentScene(), "World/AccidentScene");
    save(Stretchers(), "World/Stretchers");
    save(GuideArrow(), "World/GuideArrow");
    save(SiteMarker(), "World/SiteMarker");

    std::ifstream in(argv[2]);
    Json levels = Json::parse(in, nullptr, false);
    if (levels.is_discarded() || !levels.contains("levels")) {
        std::fprintf(stderr, "modelgen: %s is not the levels file\n", argv[2]);
        return 1;
    }
    int n = 0;
    for (auto& level : levels["levels"]) {
        ++n;
        LevelScenery scenery(level, n);
        Model m = scenery.Build();
        save(m, "Levels/Level" + std::to_string(n));
    }
    return failures == 0 ? 0 : 1;
}
