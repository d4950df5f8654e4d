#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Pointer : public Component {
public:
    Ref<GameObject> target;
};
SIREN_COMPONENT(Pointer, NoBase) { t.Field("target", &Pointer::target); }

// A template whose component points inside it, nested in a scene and in another template: its
// paths name its own objects wherever it is built, and the outer file's paths stay the outer's.
struct NestedTemplateTest : EngineTest {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("siren-nested-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir / "Parts");
        std::ofstream(dir / "Parts" / "Gauge.json") << R"({"name": "Gauge",
            "components": [{"type": "Pointer", "fields": {"target": "Dial/Needle"}}],
            "children": [{"name": "Dial", "children": [{"name": "Needle"}]}]})";
        std::ofstream(dir / "Parts" / "Dash.json") << R"({"name": "Dash",
            "components": [{"type": "Pointer", "fields": {"target": "Left/Dial"}}],
            "children": [{"name": "Left", "template": "Parts/Gauge"}]})";
        engine.resources().Mount(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(NestedTemplateTest, PathsOfANestedTemplateNameItsOwnObjects) {
    InstantiateScene(Template{"test/Scene", nlohmann::json::parse(R"({"objects": [
        {"name": "Car", "children": [{"template": "Parts/Gauge", "name": "Speed"}]},
        {"name": "Hud", "components": [{"type": "Pointer", "fields": {"target": "Car/Speed/Dial"}}]}]})")});
    GameObject* speed = GameObject::Find("/Car/Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetComponent<Pointer>()->target.Get(), speed->FindChild("Dial/Needle"));
    EXPECT_EQ(GameObject::Find("Hud")->GetComponent<Pointer>()->target.Get(), speed->FindChild("Dial"));

    GameObject* dash = Instantiate("Parts/Dash");
    GameObject* left = dash->FindChild("Left");
    EXPECT_EQ(dash->GetComponent<Pointer>()->target.Get(), left->FindChild("Dial"));
    EXPECT_EQ(left->GetComponent<Pointer>()->target.Get(), left->FindChild("Dial/Needle"));
}

}  // namespace
