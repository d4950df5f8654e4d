/*
 * Checks how path strings in template files turn into references once templates are nested in
 * scenes and in each other. The fixture writes three small template files to a temporary folder
 * and mounts it, so that names such as Parts/Gauge can be loaded. A test then builds a scene or a
 * template from them and compares what a Pointer component holds with objects found by walking the
 * tree. Where a log is captured, it shows whether the overrides found their objects and
 * components.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Pointer : public Component {
public:
    Ref<GameObject> target;
    int reading = 0;
    std::string label;
};
SIREN_COMPONENT(Pointer, NoBase) {
    t.Field("target", &Pointer::target).Field("reading", &Pointer::reading).Field("label", &Pointer::label);
}

// A template whose component points inside it, nested in a scene and in another template: its
// paths name its own objects wherever it is built, and the outer file's paths stay the outer's.
struct NestedTemplateTest : EngineTest {
    // The process id keeps two test processes running at once out of each other's files. Tests
    // within one process share the path, so TearDown has to clear it for the next one.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("siren-nested-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir / "Parts");
        // The stream is a temporary that closes at the semicolon, so the text is written out
        // before the folder is mounted.
        std::ofstream(dir / "Parts" / "Gauge.json") << R"({"name": "Gauge",
            "components": [{"type": "Pointer", "fields": {"target": "Dial/Needle", "reading": 1, "label": "km/h"}}],
            "children": [{"name": "Dial", "children": [{"name": "Needle"}]}]})";
        // Left is the name this instance gets here in place of Gauge, and the path Left/Dial goes
        // through that new name.
        std::ofstream(dir / "Parts" / "Dash.json") << R"({"name": "Dash",
            "components": [{"type": "Pointer", "fields": {"target": "Left/Dial"}}],
            "children": [{"name": "Left", "template": "Parts/Gauge"}]})";
        // A panel whose gauges call back to it, as level buttons do to their panel.
        std::ofstream(dir / "Parts" / "Board.json") << R"({"name": "Board", "children": [
            {"name": "Row", "children": [
              {"template": "Parts/Gauge", "name": "A", "overrides": {".": {"Pointer": {"target": ".."}}}},
              {"template": "Parts/Gauge", "name": "B", "overrides": {".": {"Pointer": {"target": "../Row/A/Dial"}}}}]},
            {"template": "Parts/Dash", "name": "Dash", "overrides": {"Left": {"Pointer": {"target": "../Row"}}}}]})";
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
    // The Hud's path comes from the scene file, so it starts at the scene's roots and may pass
    // through Speed into the objects of the nested template.
    EXPECT_EQ(GameObject::Find("Hud")->GetComponent<Pointer>()->target.Get(), speed->FindChild("Dial"));

    GameObject* dash = Instantiate("Parts/Dash");
    GameObject* left = dash->FindChild("Left");
    // Two files, two starting points: Left/Dial is read from Dash, while Dial/Needle from
    // Gauge.json is read from Left.
    EXPECT_EQ(dash->GetComponent<Pointer>()->target.Get(), left->FindChild("Dial"));
    EXPECT_EQ(left->GetComponent<Pointer>()->target.Get(), left->FindChild("Dial/Needle"));
}

// One gauge template, three instances that differ in a few fields: what a level button or an
// offer card is to its panel.
TEST_F(NestedTemplateTest, InstancesOverrideComponentFieldsByPathInsideThemselves) {
    LogCapture log;
    InstantiateScene(Template{"test/Scene", nlohmann::json::parse(R"({"objects": [
        {"name": "Needle"},
        {"name": "Car", "children": [
          {"template": "Parts/Gauge", "name": "Speed", "overrides": {
             ".": {"Pointer": {"target": "Dial", "reading": 7}},
             "Dial/Needle": {"active": false, "position": [0, 2, 0]}}},
          {"template": "Parts/Gauge", "name": "Fuel"},
          {"template": "Parts/Dash", "name": "Dash", "overrides": {
             "Left": {"Pointer": {"reading": 3}},
             ".": {"Pointer": {"target": "Left/Dial/Needle"}}}}]}]})")});
    GameObject* speed = GameObject::Find("/Car/Speed");
    auto* pointer = speed->GetComponent<Pointer>();
    // "Dial" is the instance's own, not a scene root's; fields not overridden keep the template's.
    EXPECT_EQ(pointer->target.Get(), speed->FindChild("Dial"));
    EXPECT_EQ(pointer->reading, 7);
    EXPECT_EQ(pointer->label, "km/h");
    EXPECT_FALSE(speed->FindChild("Dial/Needle")->activeSelf());
    EXPECT_FLOAT_EQ(speed->FindChild("Dial/Needle")->transform()->localPosition().y, 2);

    GameObject* fuel = GameObject::Find("/Car/Fuel");
    // Fuel has no overrides and still reads 1, so the 7 given to Speed did not leak into the
    // template both are built from.
    EXPECT_EQ(fuel->GetComponent<Pointer>()->reading, 1);
    EXPECT_EQ(fuel->GetComponent<Pointer>()->target.Get(), fuel->FindChild("Dial/Needle"));

    // Overrides reach into a template nested inside the instanced one.
    GameObject* dash = GameObject::Find("/Car/Dash");
    EXPECT_EQ(dash->FindChild("Left")->GetComponent<Pointer>()->reading, 3);
    EXPECT_EQ(dash->FindChild("Left")->GetComponent<Pointer>()->target.Get(), dash->FindChild("Left/Dial/Needle"));
    // Dash.json says Left/Dial; the scene's override for "." moves the reference one step further
    // down, to the needle.
    EXPECT_EQ(dash->GetComponent<Pointer>()->target.Get(), dash->FindChild("Left/Dial/Needle"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NestedTemplateTest, DotDotInAnOverrideNamesTheFileThatHoldsTheInstance) {
    LogCapture log;
    GameObject* board = Instantiate("Parts/Board");
    // A sits under Row, yet ".." gives the board and not Row: it stands for the root of the file
    // in which the override is written.
    EXPECT_EQ(board->FindChild("Row/A")->GetComponent<Pointer>()->target.Get(), board);
    EXPECT_EQ(board->FindChild("Row/B")->GetComponent<Pointer>()->target.Get(), board->FindChild("Row/A/Dial"));
    // This override is written in Board.json but reaches through Dash to Left; ".." is therefore
    // the board, not Dash.
    EXPECT_EQ(board->FindChild("Dash/Left")->GetComponent<Pointer>()->target.Get(), board->FindChild("Row"));
    // Nested one level deeper, ".." is still the board, not whatever holds the board.
    InstantiateScene(Template{"test/Scene", nlohmann::json::parse(R"({"objects": [
        {"name": "Screen", "children": [{"template": "Parts/Board", "name": "Inner"}]}]})")});
    GameObject* inner = GameObject::Find("/Screen/Inner");
    EXPECT_EQ(inner->FindChild("Row/A")->GetComponent<Pointer>()->target.Get(), inner);
    EXPECT_EQ(inner->FindChild("Dash/Left")->GetComponent<Pointer>()->target.Get(), inner->FindChild("Row"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NestedTemplateTest, AnOverrideThatFindsNothingIsLoggedAndTheRestApplies) {
    LogCapture log;
    // Two of the three entries fail in different ways: Dial/Missing names no object, and Dial
    // exists but carries no Pointer. Only "." can apply, taking the reading from 1 to 5.
    InstantiateScene(Template{"test/Scene", nlohmann::json::parse(R"({"objects": [
        {"template": "Parts/Gauge", "name": "G", "overrides": {
           "Dial/Missing": {"active": false},
           "Dial": {"Pointer": {"reading": 2}},
           ".": {"Pointer": {"reading": 5}}}}]})")});
    GameObject* gauge = GameObject::Find("/G");
    EXPECT_EQ(gauge->GetComponent<Pointer>()->reading, 5);
    EXPECT_TRUE(log.Contains("test/Scene: override of G: no object at 'Dial/Missing'"));
    EXPECT_TRUE(log.Contains("test/Scene: override of G: no Pointer on 'Dial'"));
}

}  // namespace
