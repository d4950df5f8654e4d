#pragma once
// Writes a Model as a binary glTF 2.0 file: one buffer, indexed positions (and texture
// coordinates where a picture is used) per primitive, metallic-roughness materials with base
// colour, emission and an optional base-colour texture (PNG in the buffer), one node per Model
// node under a single scene.
//
// The game's world is left-handed (+x right, +y up, +z forward); glTF is right-handed with the
// same up and forward, so x is mirrored on the way out, and the game's loader mirrors it back.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "Geometry.h"

namespace modelgen {

inline bool WriteGlb(const Model& model, const std::filesystem::path& file) {
    using nlohmann::json;
    std::vector<unsigned char> bin;
    auto align = [&] {
        while (bin.size() % 4) bin.push_back(0);
    };
    json j;
    j["asset"] = {{"version", "2.0"}, {"generator", "siren modelgen"}};
    j["bufferViews"] = json::array();
    j["accessors"] = json::array();
    auto addView = [&](const void* data, size_t bytes, int target) {
        align();
        size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
        if (target) view["target"] = target;
        j["bufferViews"].push_back(view);
        return static_cast<int>(j["bufferViews"].size() - 1);
    };
    auto addAccessor = [&](const std::vector<float>& values, int components, bool bounds) {
        int view = addView(values.data(), values.size() * sizeof(float), 34962);
        json a = {{"bufferView", view}, {"componentType", 5126}, {"count", values.size() / components},
                  {"type", components == 3 ? "VEC3" : "VEC2"}};
        if (bounds) {
            std::vector<float> lo(components, 1e30f), hi(components, -1e30f);
            for (size_t i = 0; i < values.size(); ++i) {
                lo[i % components] = std::min(lo[i % components], values[i]);
                hi[i % components] = std::max(hi[i % components], values[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        j["accessors"].push_back(a);
        return static_cast<int>(j["accessors"].size() - 1);
    };

    for (auto& png : model.images) {
        int view = addView(png.data(), png.size(), 0);
        j["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
        j["textures"].push_back({{"source", j["images"].size() - 1}, {"sampler", 0}});
    }
    if (!model.images.empty()) j["samplers"] = json::array({{{"magFilter", 9729}, {"minFilter", 9729}}});
    for (auto& m : model.materials) {
        json pbr = {{"baseColorFactor", m.base}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.9}};
        if (m.image >= 0) pbr["baseColorTexture"] = {{"index", m.image}};
        json mat = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
        if (m.emission[0] > 0 || m.emission[1] > 0 || m.emission[2] > 0) mat["emissiveFactor"] = m.emission;
        if (m.base[3] < 1) mat["alphaMode"] = "BLEND";
        j["materials"].push_back(mat);
    }
    json sceneNodes = json::array();
    for (auto& node : model.nodes) {
        json n = {{"name", node.name}, {"translation", {-node.translation.x, node.translation.y, node.translation.z}}};
        json primitives = json::array();
        for (auto& [material, vertices] : node.primitives) {
            if (vertices.empty()) continue;
            // Only a textured material needs texture coordinates; the rest stay out of the file.
            bool textured = model.materials[material].image >= 0;
            // No normals either: the look is flat-shaded, and a glTF reader makes flat normals
            // itself, so every corner shared by faces is written once. Mirrored, a triangle turns
            // the other way round, so two corners swap to keep faces counter-clockwise outside.
            std::vector<float> positions, uvs;
            std::vector<std::uint32_t> indices;
            std::map<std::array<float, 5>, std::uint32_t> seen;
            for (size_t i = 0; i < vertices.size(); ++i) {
                const Vertex& v = vertices[i % 3 == 1 ? i + 1 : i % 3 == 2 ? i - 1 : i];
                std::array<float, 5> key{-v.position.x, v.position.y, v.position.z, textured ? v.u : 0,
                                         textured ? 1 - v.v : 0};  // glTF's v runs down the picture
                auto [it, added] = seen.emplace(key, static_cast<std::uint32_t>(positions.size() / 3));
                if (added) {
                    positions.insert(positions.end(), key.begin(), key.begin() + 3);
                    uvs.insert(uvs.end(), key.begin() + 3, key.end());
                }
                indices.push_back(it->second);
            }
            json attributes = {{"POSITION", addAccessor(positions, 3, true)}};
            if (textured) attributes["TEXCOORD_0"] = addAccessor(uvs, 2, false);
            int indexAccessor;
            if (positions.size() / 3 <= 65535) {
                std::vector<std::uint16_t> small(indices.begin(), indices.end());
                int view = addView(small.data(), small.size() * 2, 34963);
                j["accessors"].push_back({{"bufferView", view}, {"componentType", 5123}, {"count", small.size()}, {"type", "SCALAR"}});
            } else {
                int view = addView(indices.data(), indices.size() * 4, 34963);
                j["accessors"].push_back({{"bufferView", view}, {"componentType", 5125}, {"count", indices.size()}, {"type", "SCALAR"}});
            }
            indexAccessor = static_cast<int>(j["accessors"].size() - 1);
            primitives.push_back({{"attributes", attributes}, {"indices", indexAccessor}, {"material", material}, {"mode", 4}});
        }
        if (!primitives.empty()) {
            j["meshes"].push_back({{"name", node.name}, {"primitives", primitives}});
            n["mesh"] = j["meshes"].size() - 1;
        }
        j["nodes"].push_back(n);
        sceneNodes.push_back(j["nodes"].size() - 1);
    }
    j["scenes"] = json::array({{{"nodes", sceneNodes}}});
    j["scene"] = 0;
    align();
    j["buffers"] = json::array({{{"byteLength", bin.size()}}});

    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    u32(0x46546C67);  // "glTF"
    u32(2);
    u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(text.size()));
    u32(0x4E4F534A);  // "JSON"
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942);  // "BIN"
    out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    return static_cast<bool>(out);
}

}  // namespace modelgen
