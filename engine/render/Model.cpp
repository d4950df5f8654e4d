#include "engine/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Models drawn at build time (tools/modelgen) come through the same mount as shipped ones.
std::filesystem::path LocateModel(Resources& resources, std::string_view path) { return resources.Locate(path, {".glb"}); }

// A model file is content from outside the program: it may name other files by URI, and
// nothing it says may make the game read the disk. Everything a model needs is in the .glb.
bool NoFileExists(const std::string&, void*) { return false; }
std::string SamePath(const std::string& path, void*) { return path; }
// Returning false makes tinygltf give up on the reference. The message is appended, not assigned,
// so whatever was reported earlier stays in the text that Parse hands out.
bool NoFileRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
    if (error) *error += "a model may not refer to other files (" + path + ")\n";
    return false;
}
bool NoFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Called by tinygltf for each embedded picture, in place of its own decoder. The fields set at the
// end describe four 8-bit channels per pixel, which is the layout Parse checks for before it
// copies the pixels.
bool DecodePicture(tinygltf::Image* image, const int, std::string* error, std::string*, int, int, const unsigned char* bytes,
                   int size, void*) {
    // A negative size would become a huge one when cast to size_t, so it is raised to 0 first.
    auto decoded = DecodeImage(std::span<const std::uint8_t>(bytes, static_cast<size_t>(std::max(size, 0))));
    if (!decoded) {
        if (error) *error += "a picture in the model does not decode\n";
        return false;
    }
    image->width = decoded->width;
    image->height = decoded->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->rgba);
    return true;
}

// Carries a failed check from the readers below up to Parse, whose catch turns it into the error
// text; it does not leave Parse.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Element `i` of a float accessor with `n` components, bounds checked against its buffer.
class FloatReader {
public:
    // A negative index means the primitive lacks this attribute: the reader stays empty and
    // present() is false, so the caller decides whether that is an error. Data of another type or
    // width throws instead of being converted.
    FloatReader(const tinygltf::Model& m, int index, int components) {
        if (index < 0) return;
        if (index >= static_cast<int>(m.accessors.size())) throw ParseError("accessor out of range");
        const auto& a = m.accessors[index];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components)
            throw ParseError("vertex data is not " + std::to_string(components) + " floats");
        Bind(m, a, components * 4);
    }
    bool present() const { return data_ != nullptr; }
    size_t count() const { return count_; }
    // Copies the four bytes out, because nothing here ensures that they are aligned for a float.
    // It does no range check of its own: i must be below count() and c below the component count
    // given to the constructor.
    float At(size_t i, int c) const {
        float v;
        std::memcpy(&v, data_ + i * stride_ + c * 4, 4);
        return v;
    }

protected:
    FloatReader() = default;
    void Bind(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t elementBytes) {
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) throw ParseError("accessor without data");
        const auto& view = m.bufferViews[a.bufferView];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) throw ParseError("buffer out of range");
        const auto& buffer = m.buffers[view.buffer].data;
        // A stride of 0 in glTF means tightly packed, so elements then follow each other at their
        // own size.
        stride_ = view.byteStride ? view.byteStride : elementBytes;
        count_ = a.count;
        size_t begin = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a whole stride. Three positions of 12
        // bytes interleaved at stride 32 need 2 * 32 + 12 = 76 bytes, not 96, and a file may end
        // right there.
        size_t need = count_ ? (count_ - 1) * stride_ + elementBytes : 0;
        // The begin test comes first because the sizes are unsigned: with begin past the end,
        // buffer.size() - begin would wrap round to a huge number and the second test would pass.
        if (begin > buffer.size() || need > buffer.size() - begin || a.byteOffset + need > view.byteLength)
            throw ParseError("accessor runs past its buffer");
        data_ = buffer.data() + begin;
    }
    const unsigned char* data_ = nullptr;
    size_t stride_ = 0, count_ = 0;
};

// Gives the vertex numbers in drawing order, widened to 32 bits. A primitive without an index
// accessor uses its vertices in file order, 0, 1, 2 and so on, so ReadPrimitive has one path for
// both kinds.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount) {
    std::vector<std::uint32_t> out;
    if (index < 0) {
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<std::uint32_t>(i);
        return out;
    }
    if (index >= static_cast<int>(m.accessors.size())) throw ParseError("index accessor out of range");
    const auto& a = m.accessors[index];
    int bytes = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                            : 0;
    if (!bytes || a.type != TINYGLTF_TYPE_SCALAR) throw ParseError("indices are not unsigned integers");
    struct Reader : FloatReader {
        Reader(const tinygltf::Model& m, const tinygltf::Accessor& a, int bytes) { Bind(m, a, bytes); }
        using FloatReader::count_, FloatReader::data_, FloatReader::stride_;
    } r(m, a, bytes);
    out.reserve(r.count_);
    for (size_t i = 0; i < r.count_; ++i) {
        // Starts at zero since memcpy fills only the low 1, 2 or 4 bytes; the upper ones must
        // already be 0 for the short index types.
        std::uint32_t v = 0;
        std::memcpy(&v, r.data_ + i * r.stride_, bytes);  // little-endian, as glTF is
        // ReadPrimitive passes these numbers to FloatReader::At, which does not check them, so a
        // bad index has to be stopped here.
        if (v >= vertexCount) throw ParseError("an index points past the vertices");
        out.push_back(v);
    }
    return out;
}

// Missing channels default to 1, so an empty list gives opaque white and three numbers give a
// colour with the alpha passed in.
Color ColorOf(const std::vector<double>& v, float alpha = 1) {
    auto at = [&](size_t i, float fallback) { return i < v.size() ? static_cast<float>(v[i]) : fallback; };
    return {at(0, 1), at(1, 1), at(2, 1), at(3, alpha)};
}

// Starts from the first vertex rather than from zero, or a mesh lying away from the origin would
// get a box stretched to include it. An empty mesh keeps the bounds it had.
void Bounds(Mesh& mesh) {
    if (mesh.vertices.empty()) return;
    Vec3 lo = mesh.vertices[0].position, hi = lo;
    for (auto& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
}

// Builds one part as a plain triangle list, repeating a vertex for each corner that uses it: a
// quad with 4 vertices and 6 indices comes out as 6 vertices. It reads the indices as separate
// threes, which is why Parse passes on only primitives in triangle mode.
ModelPart ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p,
                        const std::vector<std::shared_ptr<const Image>>& pictures) {
    auto attribute = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    FloatReader positions(m, attribute("POSITION"), 3), normals(m, attribute("NORMAL"), 3), uvs(m, attribute("TEXCOORD_0"), 2);
    if (!positions.present()) throw ParseError("a mesh without positions");
    // The indices are checked against the position count alone, so the other attributes must be at
    // least as long to be read with the same numbers.
    if (normals.present() && normals.count() < positions.count()) throw ParseError("fewer normals than positions");
    if (uvs.present() && uvs.count() < positions.count()) throw ParseError("fewer texture coordinates than positions");
    auto indices = ReadIndices(m, p.indices, positions.count());

    ModelPart part;
    part.mesh.vertices.reserve(indices.size());
    // One or two indices left over at the end do not make a triangle and are dropped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        MeshVertex corner[3];
        for (int k = 0; k < 3; ++k) {
            std::uint32_t v = indices[i + k];
            corner[k].position = {-positions.At(v, 0), positions.At(v, 1), positions.At(v, 2)};
            if (normals.present()) corner[k].normal = Vec3{-normals.At(v, 0), normals.At(v, 1), normals.At(v, 2)}.Normalized();
            // glTF measures v from the top of the picture and MeshVertex from the bottom, so 0.25
            // becomes 0.75.
            if (uvs.present()) corner[k].uv = {uvs.At(v, 0), 1 - uvs.At(v, 1)};
        }
        // Mirroring into the game's space turns glTF's counter-clockwise faces clockwise: put
        // them back, so a model's faces wind like the generated shapes' and the renderer can
        // leave out the faces turned away from it.
        std::swap(corner[1], corner[2]);
        // Without normals the face gets a flat one, taken after the swap so that it points
        // outwards. For (0,0,0), (1,0,0), (0,1,0), which faces +z, the mirrored and swapped
        // corners are (0,0,0), (0,1,0), (-1,0,0), and their cross product is (0,0,1): still +z.
        if (!normals.present()) {
            Vec3 n = Vec3::Cross(corner[1].position - corner[0].position, corner[2].position - corner[0].position).Normalized();
            for (auto& c : corner) c.normal = n;
        }
        part.mesh.vertices.insert(part.mesh.vertices.end(), corner, corner + 3);
    }
    Bounds(part.mesh);

    // A primitive with no material, or an index out of range, keeps Material's defaults: white, no
    // emission, no picture.
    if (p.material >= 0 && p.material < static_cast<int>(m.materials.size())) {
        const auto& mat = m.materials[p.material];
        part.material.baseColor = ColorOf(mat.pbrMetallicRoughness.baseColorFactor);
        // The explicit black is needed because ColorOf would turn an empty list into white and
        // make the surface glow.
        part.material.emission = ColorOf(mat.emissiveFactor.empty() ? std::vector<double>{0, 0, 0} : mat.emissiveFactor);
        int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0 && texture < static_cast<int>(m.textures.size())) {
            // The lookup goes from texture to image, and `pictures` has one entry per image at the
            // same index.
            int source = m.textures[texture].source;
            if (source >= 0 && source < static_cast<int>(pictures.size())) part.material.texture = pictures[source];
        }
    }
    return part;
}

// Fills the node's pose from a matrix if the file gives one, else from separate translation,
// rotation and scale. Parts that are absent leave the defaults of `out` in place.
void ReadPose(const tinygltf::Node& n, ModelNode& out) {
    if (n.matrix.size() == 16) {
        // Column-major; taken apart into position, scale and rotation (no shear in our models).
        auto col = [&](int c) { return Vec3{float(n.matrix[c * 4]), float(n.matrix[c * 4 + 1]), float(n.matrix[c * 4 + 2])}; };
        Vec3 x = col(0), y = col(1), z = col(2), t = col(3);
        out.position = {-t.x, t.y, t.z};
        out.scale = {x.Length(), y.Length(), z.Length()};
        // Dividing by the lengths leaves pure rotation axes; the tiny floor avoids a division by
        // zero when a node is scaled to nothing on an axis.
        x = x / std::max(out.scale.x, 1e-9f), y = y / std::max(out.scale.y, 1e-9f), z = z / std::max(out.scale.z, 1e-9f);
        // The branches pick a quaternion component that is not near zero, as the others are
        // divided by it. Identity has trace 3, so s = 4 and w = 1. A half turn about x has
        // diagonal 1, -1, -1 and trace -1, so the second branch runs: s = sqrt(4) * 2 = 4 and x =
        // 1.
        float trace = x.x + y.y + z.z;
        Quat q;
        if (trace > 0) {
            float s = std::sqrt(trace + 1) * 2;
            q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
        } else if (x.x > y.y && x.x > z.z) {
            float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
            q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
        } else if (y.y > z.z) {
            float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
            q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
        } else {
            float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
            q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
        }
        // Mirroring x keeps turns about x and reverses those about y and z, hence the two signs.
        // The separate rotation below gets the same treatment.
        out.rotation = Quat{q.x, -q.y, -q.z, q.w}.Normalized();
        return;
    }
    if (n.translation.size() == 3) out.position = {-float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.rotation.size() == 4)
        out.rotation = Quat{float(n.rotation[0]), -float(n.rotation[1]), -float(n.rotation[2]), float(n.rotation[3])}.Normalized();
    if (n.scale.size() == 3) out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
}

}  // namespace

// The first match in list order wins, as names need not be unique. The pointer goes into `nodes`
// and lasts only as long as that vector is left unchanged.
const ModelNode* Model::Find(std::string_view name) const {
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const ModelNode& n) { return n.name == name; });
    return it == nodes.end() ? nullptr : &*it;
}

size_t Model::Triangles() const {
    size_t n = 0;
    for (auto& node : nodes)
        for (auto& part : node.parts) n += part.mesh.vertices.size() / 3;
    return n;
}

std::shared_ptr<Model> Model::StandIn(std::string path) {
    auto model = std::make_shared<Model>();
    model->path = std::move(path);
    model->standIn = true;
    ModelNode node;
    node.name = "StandIn";
    // The generated box is centred on the origin, so half its height lifts its base to y = 0.
    node.position = {0, 0.5f, 0};  // a unit box standing on the ground
    ModelPart part;
    part.mesh = *GenerateMesh("box");
    // Loud on purpose: the box is there so a missing model is noticed, not mistaken for content.
    part.material.baseColor = {1, 0, 1, 1};
    node.parts.push_back(std::move(part));
    model->nodes.push_back(std::move(node));
    return model;
}

std::shared_ptr<Model> Model::Parse(std::span<const std::uint8_t> bytes, std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
    loader.SetImageLoader(DecodePicture, nullptr);
    tinygltf::Model gltf;
    std::string warning;
    error.clear();
    // tinygltf takes the length as an unsigned int, so a larger buffer is refused before the cast
    // could cut its size short.
    if (bytes.size() > std::numeric_limits<unsigned>::max() ||
        !loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()))) {
        if (error.empty()) error = "not a binary glTF file";
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return nullptr;
    }
    try {
        std::vector<std::shared_ptr<const Image>> pictures;
        for (auto& image : gltf.images) {
            auto picture = std::make_shared<Image>();
            // The size is compared with width * height * 4, widened to size_t before multiplying.
            // An image that does not fit still adds an empty picture, because leaving it out would
            // shift the index of those after it.
            if (image.component == 4 && image.bits == 8 &&
                image.image.size() == static_cast<size_t>(image.width) * image.height * 4) {
                picture->width = image.width;
                picture->height = image.height;
                picture->rgba = image.image;
            }
            pictures.push_back(std::move(picture));
        }
        auto model = std::make_shared<Model>();
        int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
        std::vector<int> roots;
        if (sceneIndex < static_cast<int>(gltf.scenes.size())) roots = gltf.scenes[sceneIndex].nodes;
        else
            for (size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
        // Depth first, so every parent is in the list before its children; a node reached twice
        // (a cycle, or shared by two parents) is a broken file.
        std::vector<bool> seen(gltf.nodes.size(), false);
        std::vector<std::pair<int, int>> stack;  // (node, parent in model->nodes)
        // The stack hands back the last entry first, so roots and children are pushed in reverse
        // to come out in file order: children A, B are pushed as B, A, and A's whole subtree is
        // listed before B.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
        while (!stack.empty()) {
            auto [index, parent] = stack.back();
            stack.pop_back();
            // The index comes straight from the file, so its range is tested before it is used on
            // `seen`.
            if (index < 0 || index >= static_cast<int>(gltf.nodes.size()) || seen[index]) throw ParseError("broken node tree");
            seen[index] = true;
            const auto& source = gltf.nodes[index];
            ModelNode node;
            node.name = source.name.empty() ? "Node" + std::to_string(index) : source.name;
            node.parent = parent;
            ReadPose(source, node);
            if (source.mesh >= 0) {
                if (source.mesh >= static_cast<int>(gltf.meshes.size())) throw ParseError("mesh out of range");
                for (auto& primitive : gltf.meshes[source.mesh].primitives) {
                    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;  // points and lines: not drawn
                    node.parts.push_back(ReadPrimitive(gltf, primitive, pictures));
                }
            }
            // Read before the push, the size is the index this node is about to get, which its
            // children store as their parent.
            int self = static_cast<int>(model->nodes.size());
            model->nodes.push_back(std::move(node));
            for (auto child = source.children.rbegin(); child != source.children.rend(); ++child) stack.push_back({*child, self});
        }
        if (model->nodes.empty()) throw ParseError("no nodes");
        return model;
    } catch (const ParseError& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const Model> Model::Load(Resources& resources, std::string_view path) {
    resources.RegisterLoader<Model>([](Resources& r, std::string_view p) -> std::shared_ptr<Model> {
        auto file = LocateModel(r, p);
        if (file.empty()) {
            Log::Error("model '" + std::string(p) + "' not found (no " + std::string(p) + ".glb): drawn as a stand-in box");
            return StandIn(std::string(p));
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto model = Parse(bytes, error);
        if (!model) {
            Log::Error("model '" + std::string(p) + "' in " + file.string() + " does not load: " + error +
                       "; drawn as a stand-in box");
            return StandIn(std::string(p));
        }
        model->path = std::string(p);
        return model;
    });
    return resources.Load<Model>(path);
}

}  // namespace engine
