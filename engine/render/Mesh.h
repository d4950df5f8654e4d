#pragma once
// Generated meshes. Every shape the levels name is built here from a few convex parts, as plain
// triangle lists with one normal per face: the game's look is flat-shaded, so vertices are never
// shared between faces.
//
// Primitives are unit sized and centred on the origin: "box" (1 x 1 x 1), "cylinder" (radius 0.5,
// height 1, axis y), "sphere" (radius 0.5), "plane" (1 x 1 at y = 0, facing up), "ramp" (a 1 x 1
// x 1 wedge rising towards +z), "arrow" (flat, 1 x 0.2 x 1, pointing at +z). "vehicle" and
// "figure" are in metres with their base at y = 0 and the front towards +z.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    // Multiplies the material colour: a vehicle's tyres and windows are darker than its body
    // while the whole vehicle still takes one colour.
    float shade = 1;
};

struct Mesh {
    std::vector<MeshVertex> vertices;  // three per triangle
    Vec3 boundsMin, boundsMax;
};

// The shape names a MeshRenderer accepts.
const std::vector<std::string>& MeshShapeNames();

// nullopt for a name that is not a known shape.
std::optional<Mesh> GenerateMesh(std::string_view shape);

// Meshes are generated on first use and kept; renderers upload each one once.
class MeshLibrary {
public:
    // nullptr for an unknown shape.
    const Mesh* Get(std::string_view shape);

private:
    std::map<std::string, std::optional<Mesh>, std::less<>> meshes_;
};

}  // namespace engine
