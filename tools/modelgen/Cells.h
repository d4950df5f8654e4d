#pragma once
// Level scenery cut into nodes by where it lies, so the renderer can leave out what it cannot see.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Geometry.h"

namespace modelgen {

// The renderer leaves out a node's draws when their bounds lie outside the view, past the end of
// the fog or outside the sun's shadow square, and a software rasteriser spends the game's own
// thread on every vertex it is given, twice with shadows. Scenery merged into one node over the
// whole level can never be left out, so it is cut into square cells of the ground, each triangle
// going to the cell its centre lies in, each cell a node placed at the cell's centre so that its
// bounds stay tight.
//
// Every material in a cell is a draw of its own, though, and a draw costs about as much as a
// hundred vertices. So the cells nest: a triangle starts in the smallest cell at least as wide
// as itself, and what a cell holds of a material, when too little to be worth a draw, moves up
// into the cell twice as wide around it, and so on up to one node for the whole level. The many
// triangles of buildings and trees stay in small cells; the few of the lamps' heads, the kerbs'
// red stripes or the long faces of the deck's edges share a draw over a wide one.
struct CellSplit {
    float cell = 40;       // metres across the smallest cells
    int sizes = 5;         // cells of cell, 2 cell, ... 2^(sizes - 1) cell; above them, the whole level
    size_t fewest = 300;   // vertices of a material a cell must hold to keep them
};

Model SplitIntoCells(Model merged, CellSplit split) {
    struct Cell {
        int rank, x, z;  // metres across: split.cell * 2^rank; rank == split.sizes: the whole level
        auto operator<=>(const Cell&) const = default;
    };
    using Primitives = std::map<int, std::vector<Vertex>>;
    std::map<Cell, Primitives> cells;
    auto size = [&](int rank) { return split.cell * static_cast<float>(1 << rank); };
    for (Node& node : merged.nodes)
        for (auto& [material, vertices] : node.primitives)
            for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
                V3 lo = node.translation + vertices[i].position, hi = lo, sum{};
                for (size_t k = i; k < i + 3; ++k) {
                    V3 p = node.translation + vertices[k].position;
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                    sum = sum + p;
                }
                const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
                int rank = 0;
                while (rank < split.sizes && size(rank) < extent) ++rank;
                Cell at{rank, 0, 0};
                if (rank < split.sizes) {
                    V3 centre = sum * (1.0f / 3);
                    at.x = static_cast<int>(std::floor(centre.x / size(rank)));
                    at.z = static_cast<int>(std::floor(centre.z / size(rank)));
                }
                auto& to = cells[at][material];
                for (size_t k = i; k < i + 3; ++k) to.push_back({node.translation + vertices[k].position, vertices[k].normal, vertices[k].u, vertices[k].v});
            }
    // Smallest first, so what moves up is weighed again with what is already there.
    for (int rank = 0; rank < split.sizes; ++rank)
        for (auto& [at, primitives] : cells) {
            if (at.rank != rank) continue;
            // Map entries stay put while others are added, so the walk goes on past `up`.
            Cell up = rank + 1 < split.sizes ? Cell{rank + 1, at.x >> 1, at.z >> 1} : Cell{split.sizes, 0, 0};
            for (auto it = primitives.begin(); it != primitives.end();) {
                if (it->second.size() >= split.fewest) {
                    ++it;
                    continue;
                }
                auto& to = cells[up][it->first];
                to.insert(to.end(), it->second.begin(), it->second.end());
                it = primitives.erase(it);
            }
        }

    Model out;
    out.materials = std::move(merged.materials);
    out.images = std::move(merged.images);
    for (auto& [at, primitives] : cells) {
        if (primitives.empty()) continue;
        bool whole = at.rank == split.sizes;
        // The game makes an object of every node; the names say where each one lies. The
        // corners stay where they were built, in the level's own space: the renderer bounds a
        // draw by its corners, and moving them by the cell's centre would round some of them.
        std::string name = whole ? "Scenery" : "Cell" + std::to_string(static_cast<int>(size(at.rank))) + "_" +
                                                   std::to_string(at.x) + "_" + std::to_string(at.z);
        Node& node = out.AddNode(name);
        for (auto& [material, vertices] : primitives) node.primitives[material] = std::move(vertices);
    }
    return out;
}

}  // namespace modelgen
