// Models as the game reads them: the generated vehicles have the parts the game moves by name,
// on the side it expects them; a model that is missing or broken is logged and drawn as a box;
// a model that assets/ ships wins over the generated one.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderService.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ModelTest : public enginetest::EngineTest {
protected:
    fs::path folder;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "siren-model-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        engine.resources().Mount(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Ship(const std::string& path, const std::string& bytes) {
        fs::create_directories((folder / path).parent_path());
        std::ofstream(folder / (path + ".glb"), std::ios::binary) << bytes;
    }

    const RenderFrame& Drawn() {
        auto& render = engine.Service<RenderService>();
        Frames(1);
        return static_cast<NullRenderer&>(render.renderer()).lastFrame;
    }
    // Fields are set before the renderer wakes, as a template sets them.
    GameObject* WithModel(const std::string& name, const std::string& path) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<ModelRenderer>()->model = path;
        go->SetActive(true);
        return go;
    }
    void AddCamera() {
        auto* eye = GameObject::Create("Eye");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>();
    }
};

struct VehicleCase {
    const char* path;
    float minLength, maxLength;  // metres, front to back
};

TEST_F(ModelTest, EveryShopVehicleHasItsMovingPartsWhereTheGameLooksForThem) {
    const VehicleCase cases[] = {{"Models/Vehicles/Vehicle0", 5.0f, 5.8f}, {"Models/Vehicles/Vehicle1", 4.4f, 5.0f},
                                 {"Models/Vehicles/Vehicle2", 4.3f, 5.0f}, {"Models/Vehicles/Vehicle3", 5.4f, 6.0f},
                                 {"Models/Vehicles/Vehicle4", 4.6f, 5.2f}, {"Models/Vehicles/Vehicle5", 5.2f, 5.8f}};
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto model = Model::Load(engine.resources(), c.path);
        ASSERT_FALSE(model->standIn);
        // Front left, front right, rear left, rear right, as the vehicle kit numbers them; left
        // is -x in the game, so a model read without mirroring would swap the sides.
        const ModelNode* wheels[4] = {model->Find("Wheel0"), model->Find("Wheel1"), model->Find("Wheel2"), model->Find("Wheel3")};
        for (auto* w : wheels) ASSERT_NE(w, nullptr);
        EXPECT_LT(wheels[0]->position.x, 0);
        EXPECT_GT(wheels[1]->position.x, 0);
        EXPECT_GT(wheels[0]->position.z, wheels[2]->position.z);
        // A wheel's mesh sits on its node's origin, so spinning the node spins the wheel in place.
        float bottom = 1e9f, top = -1e9f, back = 1e9f, front = -1e9f;
        for (const ModelPart& part : wheels[0]->parts) {
            bottom = std::min(bottom, part.mesh.boundsMin.y), top = std::max(top, part.mesh.boundsMax.y);
            back = std::min(back, part.mesh.boundsMin.z), front = std::max(front, part.mesh.boundsMax.z);
        }
        EXPECT_NEAR((bottom + top) / 2, 0, 0.01f);
        EXPECT_NEAR((back + front) / 2, 0, 0.01f);
        EXPECT_NEAR(top, wheels[0]->position.y, 0.01f) << "the tyre touches the ground";

        for (const char* name : {"SteeringWheel", "HeadlightL", "HeadlightR", "TaillightL", "TaillightR"})
            EXPECT_NE(model->Find(name), nullptr) << name;
        const ModelNode* red = model->Find("LightBarRed");
        const ModelNode* blue = model->Find("LightBarBlue");
        ASSERT_TRUE(red && blue);
        EXPECT_GT(red->parts.at(0).material.emission.r, 0.5f) << "the beacons light themselves";
        EXPECT_GT(blue->parts.at(0).material.emission.b, 0.5f);
        // The two headlights glow alike, one the mirror image of the other: a lamp built inside
        // out, or as a sliver, reads as unlit beside its twin.
        const ModelNode* heads[2] = {model->Find("HeadlightL"), model->Find("HeadlightR")};
        ASSERT_TRUE(heads[0] && heads[1] && !heads[0]->parts.empty() && !heads[1]->parts.empty());
        for (const ModelNode* head : heads) EXPECT_GT(head->parts[0].material.emission.r, 0.5f) << head->name;
        const Mesh& left = heads[0]->parts[0].mesh;
        const Mesh& right = heads[1]->parts[0].mesh;
        EXPECT_NEAR(left.boundsMin.x + heads[0]->position.x, -(right.boundsMax.x + heads[1]->position.x), 0.01f);
        EXPECT_NEAR(left.boundsMax.x + heads[0]->position.x, -(right.boundsMin.x + heads[1]->position.x), 0.01f);
        EXPECT_GT(right.boundsMax.x - right.boundsMin.x, 0.2f) << "a lamp, not a sliver";

        back = 1e9f, front = -1e9f;
        for (const ModelNode& node : model->nodes)
            for (const ModelPart& part : node.parts) {
                for (const MeshVertex& v : part.mesh.vertices) ASSERT_NEAR(v.normal.Length(), 1, 1e-3f);
                // Wound like the generated shapes, about the outward normal: the renderer draws
                // a face from that side only.
                for (size_t i = 0; i + 2 < part.mesh.vertices.size(); i += 3) {
                    const MeshVertex* t = &part.mesh.vertices[i];
                    Vec3 geometric = Vec3::Cross(t[1].position - t[0].position, t[2].position - t[0].position);
                    if (geometric.Length() > 1e-8f) ASSERT_GT(Vec3::Dot(geometric, t[0].normal), 0) << node.name;
                }
                back = std::min(back, part.mesh.boundsMin.z + node.position.z);
                front = std::max(front, part.mesh.boundsMax.z + node.position.z);
            }
        // Faces are lit from outside: the highest face of the body (its roof) faces up, the one
        // furthest forward faces forward.
        const ModelNode* body = model->Find("Body");
        ASSERT_NE(body, nullptr);
        const MeshVertex *roof = nullptr, *nose = nullptr;
        for (const ModelPart& part : body->parts)
            for (size_t i = 0; i + 2 < part.mesh.vertices.size(); i += 3) {
                const MeshVertex* t = &part.mesh.vertices[i];
                float y = t[0].position.y + t[1].position.y + t[2].position.y, z = t[0].position.z + t[1].position.z + t[2].position.z;
                if (!roof || y > roof[0].position.y + roof[1].position.y + roof[2].position.y) roof = t;
                if (!nose || z > nose[0].position.z + nose[1].position.z + nose[2].position.z) nose = t;
            }
        EXPECT_GT(roof->normal.y, 0.5f);
        EXPECT_GT(nose->normal.z, 0.5f);
        EXPECT_GE(front - back, c.minLength);
        EXPECT_LE(front - back, c.maxLength);
        EXPECT_LT(model->Triangles(), 3000u) << "modest enough for a phone";
    }
    EXPECT_EQ(log.Count("model"), 0);
}

TEST_F(ModelTest, TheVanOpensAtTheBackAndTheHospitalCarriesItsSign) {
    auto van = Model::Load(engine.resources(), "Models/Vehicles/Vehicle0");
    EXPECT_NE(van->Find("DoorRearL"), nullptr);
    EXPECT_NE(van->Find("DoorRearR"), nullptr);
    auto hospital = Model::Load(engine.resources(), "Models/World/Hospital");
    ASSERT_FALSE(hospital->standIn);
    EXPECT_NE(hospital->Find("SignH"), nullptr);
    // The facade's windows come from a picture carried in the file.
    bool textured = false;
    for (auto& node : hospital->nodes)
        for (auto& part : node.parts) textured |= part.material.texture && part.material.texture->width > 0;
    EXPECT_TRUE(textured);
}

TEST_F(ModelTest, EachLevelHasItsOwnSceneryInCellsWithinAFrameBudget) {
    size_t previous = 0;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        auto model = Model::Load(engine.resources(), "Models/Levels/Level" + std::to_string(n));
        ASSERT_FALSE(model->standIn);
        // Static scenery is cut into cells the renderer can leave out one by one when they lie
        // outside the view, the fog or the shadow square: much of it in nodes a few blocks wide,
        // each node a draw per material, and not so many draws that the frame pays more for
        // them than it saves.
        size_t draws = 0, inSmallNodes = 0;
        for (auto& node : model->nodes) {
            Vec3 lo = Vec3::One() * 1e9f, hi = Vec3::One() * -1e9f;
            size_t triangles = 0;
            for (auto& part : node.parts) {
                lo = {std::min(lo.x, part.mesh.boundsMin.x), 0, std::min(lo.z, part.mesh.boundsMin.z)};
                hi = {std::max(hi.x, part.mesh.boundsMax.x), 0, std::max(hi.z, part.mesh.boundsMax.z)};
                triangles += part.mesh.vertices.size() / 3;
            }
            draws += node.parts.size();
            if (hi.x - lo.x <= 200 && hi.z - lo.z <= 200) inSmallNodes += triangles;
        }
        EXPECT_GE(inSmallNodes, model->Triangles() / 3);
        EXPECT_LE(draws, 250u);
        EXPECT_LT(model->Triangles(), 60000u);
        EXPECT_NE(model->Triangles(), previous);
        previous = model->Triangles();
    }
}

// What the player sees when content is missing or broken: a magenta box where the model should
// be, and the log says which model and why; nothing crashes and the rest still draws.
TEST_F(ModelTest, AMissingOrBrokenModelIsLoggedAndDrawnAsAStandInBox) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"Models/Missing", nullptr, "not found"},
        {"Models/Garbage", "this is not a model", "does not load"},
        {"Models/Truncated", "glTF\x02\x00\x00\x00\xff\x00\x00\x00", "does not load"},
        {"Models/Elsewhere", nullptr, "secret.bin"},
    };
    // A file that asks for its buffer from another file: refused, the disk is not read.
    std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"uri":"../../secret.bin","byteLength":12}],)"
                       R"("bufferViews":[{"buffer":0,"byteLength":12}],)"
                       R"("accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"VEC3"}],)"
                       R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}]})";
    while (json.size() % 4) json += ' ';
    std::string glb = "glTF";
    auto u32 = [&](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    u32(static_cast<std::uint32_t>(20 + json.size()));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);
    glb += json;
    Ship("Models/Elsewhere", glb);
    for (const auto& c : cases)
        if (c.bytes) Ship(c.name, std::string(c.bytes, c.name == std::string("Models/Truncated") ? 12 : std::strlen(c.bytes)));

    AddCamera();
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* thing = WithModel(c.name, c.name);
        EXPECT_TRUE(thing->GetComponent<ModelRenderer>()->loaded()->standIn);
        EXPECT_NE(thing->transform()->Find("StandIn"), nullptr);
        bool named = false;
        for (auto& line : log.Lines()) named |= line.find(c.name) != std::string::npos && line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(named) << "the log names the model and the reason";
    }
    const RenderFrame& frame = Drawn();
    ASSERT_EQ(frame.meshes.size(), std::size(cases));
    for (auto& draw : frame.meshes) {
        EXPECT_EQ(draw.material.baseColor.r, 1);
        EXPECT_EQ(draw.material.baseColor.g, 0);
        EXPECT_NEAR(draw.model.TransformPoint({0, 0, 0}).y, 0.5f, 1e-4f) << "the box stands on the ground";
    }
}

TEST_F(ModelTest, AModelShippedInAssetsWinsOverTheGeneratedOne) {
    auto generated = fs::path(SIREN_GENERATED_ASSETS_DIR) / "Models/World/GuideArrow.glb";
    ASSERT_TRUE(fs::exists(generated));
    fs::create_directories(folder / "Models/Vehicles");
    fs::copy_file(generated, folder / "Models/Vehicles/Vehicle2.glb");
    auto model = Model::Load(engine.resources(), "Models/Vehicles/Vehicle2");
    EXPECT_NE(model->Find("Arrow"), nullptr);
    EXPECT_EQ(model->Find("Wheel0"), nullptr);
}

// The renderer draws every part of every node that is switched on, where the node is now.
TEST_F(ModelTest, NodesAreDrawnWhereTheyAreAndNotWhenSwitchedOff) {
    AddCamera();
    auto* car = WithModel("Car", "Models/Vehicles/Vehicle1");
    const Model* model = car->GetComponent<ModelRenderer>()->loaded();
    size_t parts = 0;
    for (auto& node : model->nodes) parts += node.parts.size();
    EXPECT_EQ(Drawn().meshes.size(), parts);

    GameObject* wheel = car->transform()->Find("Wheel0")->gameObject();
    wheel->transform()->SetPosition({5, 6, 7});
    bool moved = false;
    for (auto& draw : Drawn().meshes)
        if (draw.object == wheel) moved = Vec3::Distance(draw.model.TransformPoint({}), {5, 6, 7}) < 1e-3f;
    EXPECT_TRUE(moved);

    car->transform()->Find("LightBarRed")->gameObject()->SetActive(false);
    EXPECT_EQ(Drawn().meshes.size(), parts - model->Find("LightBarRed")->parts.size());
}

}  // namespace
