#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/collisionscript.h"
#include "game/runner/ScenarioRunner.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using ::testing::HasSubstr;

// A scene with the player's vehicle (floating, so it stays where it is put) and zones along x:
// "collide1" at 30 and 60 and an inactive one at 10, a solid block tagged "collide2" at 20 and
// a "collide2" zone whose collider sits off its object's origin.
class ScenarioVisitTest : public ::testing::Test {
protected:
    testsupport::ScratchFolder folder{"siren-visit-test"};  // first: goes last, after the engine has closed the store
    engine::Engine engine;
    std::ostringstream out;
    std::unique_ptr<game::ScenarioRunner> runner;

    ScenarioVisitTest() {
        testsupport::UseStoreIn(engine, folder);
        game::ScenarioOptions options;
        options.boot = [](engine::Engine& e) {
            e.scenes().SetBuildList({"Road"});
            e.scenes().AddSceneLoaded([](const engine::Scene&) { BuildScene(); });
            e.scenes().LoadScene(0);
        };
        runner = std::make_unique<game::ScenarioRunner>(engine, out, std::move(options));
    }
    ~ScenarioVisitTest() override { runner.reset(); }

    static GameObject* Block(const char* tag, Vec3 at, bool trigger, Vec3 centre = {}) {
        auto* go = GameObject::Create(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = trigger;
        box->size = {4, 4, 4};
        box->center = centre;
        return go;
    }
    static void BuildScene() {
        Block("collide1", {10, 0, 0}, true)->SetActive(false);
        Block("collide1", {30, 0, 0}, true);
        Block("collide1", {60, 0, 0}, true);
        Block("collide2", {20, 0, 0}, false);
        Block("collide2", {80, 0, 0}, true, {0, 0, 5});
        auto* car = GameObject::Create("Vehicle0");
        car->AddComponent<engine::Rigidbody>()->useGravity = false;
        car->AddComponent<engine::BoxCollider>()->size = {2, 2, 4};
        car->AddComponent<game::collisionscript>();
    }

    game::ScenarioResult Run(std::string_view script) { return runner->Run(game::ScenarioScript::Parse(script)); }
    static Vec3 CarAt() { return GameObject::Find("Vehicle0")->transform()->position(); }
};

TEST_F(ScenarioVisitTest, PutsTheVehicleAtRestInTheNearestActiveZoneOfTheTag) {
    auto result = Run(
        "start\n"
        "frames 1\n"  // the vehicle's scripts start
        "visit collide1\n"
        "frames 2\n"
        "expect field collisionscript.cont 1\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_EQ(CarAt(), (Vec3{30, 0, 0}));  // not the inactive zone at 10

    out.str("");
    GameObject::Find("Vehicle0")->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 50});
    // The solid block tagged "collide2" is no zone; the zone is where its collider is.
    result = Run(
        "visit collide2\n"
        "frames 2\n"
        "expect field collisionscript.cont 2\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_LT(Vec3::Distance(CarAt(), {80, 0, 5}), 0.01f);
    EXPECT_EQ(GameObject::Find("Vehicle0")->GetComponent<engine::Rigidbody>()->velocity(), (Vec3{}));
}

TEST_F(ScenarioVisitTest, FailsWithoutAZoneOfTheTagOrWithoutAVehicle) {
    auto result = Run(
        "start\n"
        "visit finish\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_THAT(out.str(), HasSubstr("visit finish -- there is no active trigger zone tagged finish"));
    GameObject::Find("Vehicle0")->SetActive(false);
    out.str("");
    result = Run("visit collide1\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_THAT(out.str(), HasSubstr("visit collide1 -- there is no active player vehicle to move"));
}

}  // namespace
