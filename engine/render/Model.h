#pragma once
// Models read from binary glTF 2.0 files (.glb): named nodes with their rest pose, each with
// triangle meshes in the renderer's Mesh form and a material (base colour, emission, an optional
// base-colour picture). A template names a model by resource path, "Models/Vehicles/Vehicle2";
// assets/ may ship its own file under that path, else the one tools/modelgen wrote at build time
// is used.
//
// glTF is right-handed and the game's world left-handed with the same up and forward, so x is
// mirrored on the way in.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class Resources;

struct ModelPart {
    Mesh mesh;  // in the node's own space
    Material material;  // the file's base colour, emission and base-colour picture
};

struct ModelNode {
    std::string name;
    int parent = -1;  // index into Model::nodes; parents come before their children
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    std::vector<ModelPart> parts;
};

struct Model {
    std::string path;
    std::vector<ModelNode> nodes;
    // True for the box drawn in place of a model that is missing or does not parse.
    bool standIn = false;

    const ModelNode* Find(std::string_view name) const;
    size_t Triangles() const;

    // Never null: a missing or broken file is logged as an error naming the path and the file,
    // and gives the stand-in. Loaded once per path, then shared.
    static std::shared_ptr<const Model> Load(Resources& resources, std::string_view path);
    // The model in the bytes of a .glb file; nullptr with `error` set when they do not parse.
    static std::shared_ptr<Model> Parse(std::span<const std::uint8_t> bytes, std::string& error);
    static std::shared_ptr<Model> StandIn(std::string path);
};

}  // namespace engine
