#pragma once
// Meshes and the materials they are drawn with. Every shape the levels name is built here from a
// few convex parts, as plain triangle lists with one normal per face: the game's look is
// flat-shaded, so vertices are never shared between faces. Models (Model.h) bring their own.
//
// Primitives are unit sized and centred on the origin: "box" (1 x 1 x 1), "cylinder" (radius 0.5,
// height 1, axis y), "sphere" (radius 0.5), "plane" (1 x 1 at y = 0, facing up), "ramp" (a 1 x 1
// x 1 wedge rising towards +z), "arrow" (flat, 1 x 0.2 x 1, pointing at +z). "vehicle" and
// "figure" are in metres with their base at y = 0 and the front towards +z.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    // Picture coordinates with v running up: (0, 0) is the picture's lower-left corner.
    Vec2 uv;
    // Multiplies the material colour: a vehicle's tyres and windows are darker than its body
    // while the whole vehicle still takes one colour.
    float shade = 1;
};

struct Mesh {
    // Three per triangle, wound so that Cross(b - a, c - a) points out of the surface: the
    // renderer draws only the side a face's normal points to (a "plane" is seen from above only).
    std::vector<MeshVertex> vertices;
    Vec3 boundsMin, boundsMax;  // in the mesh's own space; the renderer culls and orders with them
};

// What the mesh shader draws a surface with: the inputs a model's material maps onto.
// Colours are given as picked on screen (sRGB, 0..1); the shader lights in linear light and
// encodes for the screen again, so a colour under plain white light looks as it was picked.
//
//   baseColor  multiplies the picture and the vertex shade. Alpha below 1 draws the surface in
//              the see-through pass after every opaque one (no shadow from it).
//   emission   light the surface gives off itself: lamps, headlights, light bars, lit windows.
//              Added after lighting, so shadows and night do not darken it; black for none.
//   texture    optional picture (RGBA8, rows top first, sRGB), sampled at the vertices' uv and
//              multiplied into baseColor. Kept alive by the draw; uploaded once per picture.
struct Material {
    Color baseColor = Color::White();
    Color emission = Color::Black();
    std::shared_ptr<const Image> texture;
};

// A mesh's triangle list with each distinct corner stored once: a quad's two triangles share two
// corners, so a renderer that draws by index works out four corners for it instead of six.
// Triangle i is vertices[indices[3i]], [3i+1], [3i+2], in the list's order. Corners are the same
// only when every field is bit for bit the same, so drawing by index gives the very same picture.
struct SharedCorners {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // The same triangles again, each corner pointing at the first of `vertices` in its place,
    // whatever its normal, picture coordinates or shade: where only the position matters (depth
    // as the sun sees it), a box needs 8 corners instead of 24.
    std::vector<std::uint32_t> positionIndices;
};
SharedCorners ShareCorners(const std::vector<MeshVertex>& triangles);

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
