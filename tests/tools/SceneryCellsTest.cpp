// Level scenery cut into cells (tools/modelgen): every triangle comes out where it was built, in
// the material it was built in, and in a node whose bounds the renderer can cull by.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "tools/modelgen/Cells.h"

using namespace modelgen;

namespace {

// Smallest cells of 40 m, then 80 and 160 m, then the whole level; a material needs two
// triangles in a cell to keep a draw there.
constexpr CellSplit kSplit{40, 3, 6};

using Triangle = std::array<float, 10>;  // material, then the corners in world space

// A small triangle, about a metre across, with its corners around (x, z).
void Add(Model& m, int material, float x, float z, float size = 1) {
    if (m.nodes.empty()) m.AddNode("Scenery");
    auto& out = m.nodes[0].primitives[material];
    V3 n{0, 1, 0};
    out.push_back({{x - size / 3, 0.5f, z - size / 3}, n});
    out.push_back({{x + size * 2 / 3, 0.25f, z - size / 3}, n});
    out.push_back({{x - size / 3, 0.75f, z + size * 2 / 3}, n});
}

std::vector<Triangle> WorldTriangles(const Model& m) {
    std::vector<Triangle> out;
    for (auto& node : m.nodes)
        for (auto& [material, vertices] : node.primitives)
            for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
                Triangle t{static_cast<float>(material)};
                for (int k = 0; k < 3; ++k) {
                    V3 p = node.translation + vertices[i + k].position;
                    t[1 + k * 3] = p.x, t[2 + k * 3] = p.y, t[3 + k * 3] = p.z;
                }
                out.push_back(t);
            }
    std::sort(out.begin(), out.end());
    return out;
}

// The node holding the triangle of `material` built around (x, z).
const Node* NodeOf(const Model& m, int material, float x, float z) {
    for (auto& node : m.nodes) {
        auto it = node.primitives.find(material);
        if (it == node.primitives.end()) continue;
        for (size_t i = 0; i + 2 < it->second.size(); i += 3) {
            V3 c = (it->second[i].position + it->second[i + 1].position + it->second[i + 2].position) * (1.0f / 3);
            if (std::fabs(c.x - x) < 0.01f && std::fabs(c.z - z) < 0.01f) return &node;
        }
    }
    return nullptr;
}

Model Materials(int count) {
    Model m;
    for (int i = 0; i < count; ++i) m.AddMaterial(Colour("M" + std::to_string(i), 0x808080));
    return m;
}

}  // namespace

TEST(SceneryCells, TrianglesStayExactlyWhereTheyWereBuiltGroupedByTheCellOfTheirCentre) {
    Model m = Materials(1);
    for (float d : {0.0f, 3.1f, 7.7f}) Add(m, 0, 10.37f + d, 10.11f);
    for (float d : {0.0f, 1.3f}) Add(m, 0, -1234.567f - d, 987.654f + d);
    Add(m, 0, 40.2f, 10.11f);  // corners on both sides of the border, the centre in the next cell
    Add(m, 0, 41.5f, 10.11f);
    const auto before = WorldTriangles(m);

    Model cut = SplitIntoCells(m, kSplit);
    EXPECT_EQ(WorldTriangles(cut), before) << "bit for bit, as the look must not change";
    ASSERT_EQ(cut.nodes.size(), 3u);
    const Node* near = NodeOf(cut, 0, 10.37f, 10.11f);
    EXPECT_EQ(NodeOf(cut, 0, 18.07f, 10.11f), near);
    EXPECT_EQ(NodeOf(cut, 0, -1235.867f, 988.954f), NodeOf(cut, 0, -1234.567f, 987.654f));
    EXPECT_NE(NodeOf(cut, 0, -1234.567f, 987.654f), near);
    EXPECT_NE(NodeOf(cut, 0, 41.5f, 10.11f), near);
    EXPECT_EQ(NodeOf(cut, 0, 41.5f, 10.11f), NodeOf(cut, 0, 40.2f, 10.11f)) << "the cell of the corners' centre";
}

TEST(SceneryCells, WhatIsTooLittleForADrawAndWhatIsWiderThanACellMoveToWiderCells) {
    Model m = Materials(3);
    for (float d : {0.0f, 2.0f}) Add(m, 0, 10 + d, 10);  // enough for a draw in its 40 m cell
    Add(m, 1, 10, 10);                                   // one triangle here and one in the next
    Add(m, 1, 50, 10);                                   // 40 m cell: together in the 80 m one
    Add(m, 2, 10, 10);                                   // alone in the level: the whole level's node
    Add(m, 0, 100, 100, 120);                            // 120 m across: a 160 m cell
    Add(m, 0, 110, 90, 120);
    const auto before = WorldTriangles(m);

    Model cut = SplitIntoCells(m, kSplit);
    EXPECT_EQ(WorldTriangles(cut), before);
    ASSERT_EQ(cut.nodes.size(), 4u);
    const Node* small = NodeOf(cut, 0, 10, 10);
    const Node* pair = NodeOf(cut, 1, 10, 10);
    const Node* wide = NodeOf(cut, 0, 100, 100);
    const Node* alone = NodeOf(cut, 2, 10, 10);
    EXPECT_EQ(NodeOf(cut, 0, 12, 10), small);
    EXPECT_EQ(small->primitives.size(), 1u) << "only what is worth a draw stays in the small cell";
    EXPECT_EQ(NodeOf(cut, 1, 50, 10), pair);
    EXPECT_EQ(NodeOf(cut, 0, 110, 90), wide);
    EXPECT_EQ(std::set<const Node*>({small, pair, wide, alone}).size(), 4u);
    EXPECT_EQ(alone->name, "Scenery");
}
