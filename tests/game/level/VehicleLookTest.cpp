// What the player sees of the level around the driving: the shipped vehicles turn and spin their
// modelled wheels, turn their steering wheels and flash their beacons, the guide arrow shows its
// face to the camera whichever way the target lies, and a level's look reaches the camera and the
// headlamps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/physics/VehicleController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/level/BeaconFlash.h"
#include "game/level/GuideArrowFacing.h"
#include "game/level/LevelLook.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class VehicleLookTest : public enginetest::PhysicsTest {
protected:
    // A shipped vehicle on flat ground, driven by the test instead of the HUD.
    GameObject* Vehicle(int k) {
        GameObject* car = Instantiate("Vehicles/Vehicle" + std::to_string(k));
        car->transform()->SetPosition({k * 20.0f, 0.3f, 0});
        car->SetActive(true);
        auto* vc = car->GetComponent<VehicleController>();
        vc->readInput = nullptr;
        vc->onEngineStart = nullptr;
        return car;
    }
};

TEST_F(VehicleLookTest, EveryShopVehicleTurnsAndSpinsItsModelledWheels) {
    Ground();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        GameObject* car = Vehicle(k);
        auto* vc = car->GetComponent<VehicleController>();
        Transform* front = car->transform()->Find("Wheel0");
        Transform* rear = car->transform()->Find("Wheel2");
        ASSERT_TRUE(front && rear);
        Steps(40);
        EXPECT_NEAR(front->position().y, vc->wheelRadius, 0.12f) << "the drawn tyre stands on the ground";
        vc->throttle = 1;
        vc->steer = 1;
        Steps(30);
        Frames(1);
        // Steering: the front wheel's heading leaves the chassis', the rear wheel's does not.
        auto yaw = [&](Transform* t) {
            Vec3 axle = car->transform()->rotation().Inverse() * (t->rotation() * Vec3::Right());
            return std::atan2(-axle.z, axle.x) * kRadToDeg;
        };
        EXPECT_NEAR(yaw(front), vc->steerAngle(), 2.0f);
        EXPECT_NEAR(yaw(rear), 0, 2.0f);
        // The steering wheel in the cab turns with them, its rim's top towards the turn.
        Transform* steeringWheel = car->transform()->Find("SteeringWheel");
        ASSERT_NE(steeringWheel, nullptr);
        Vec3 rimTop = car->transform()->rotation().Inverse() * (steeringWheel->rotation() * Vec3::Up());
        EXPECT_GT(rimTop.x, 0.5f);
        // Spinning: the wheel's up turns about its axle while the vehicle rolls.
        Vec3 before = rear->up();
        Steps(3);
        Frames(1);
        EXPECT_GT(Vec3::Distance(before, rear->up()), 0.05f);
        vc->throttle = 0;
        vc->steer = 0;
    }
}

TEST_F(VehicleLookTest, BeaconsTakeTurnsOnGameTimeAndHoldWhilePaused) {
    GameObject* car = Vehicle(0);
    GameObject* red = car->transform()->Find("LightBarRed")->gameObject();
    GameObject* blue = car->transform()->Find("LightBarBlue")->gameObject();
    float period = car->GetComponent<game::BeaconFlash>()->period;
    int redFrames = 0, blueFrames = 0, bothOrNone = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        redFrames += red->activeSelf(), blueFrames += blue->activeSelf();
        bothOrNone += red->activeSelf() == blue->activeSelf();
    }
    EXPECT_EQ(bothOrNone, 0);
    EXPECT_GT(redFrames, 40);
    EXPECT_GT(blueFrames, 40);
    EXPECT_LT(period, 1.0f) << "a flash, not a slow blink";
    engine.time().timeScale = 0;
    bool held = red->activeSelf();
    Frames(60);
    EXPECT_EQ(red->activeSelf(), held);
}

// The arrow's face turned towards the camera, for targets all round: never close to edge-on.
TEST_F(VehicleLookTest, GuideArrowShowsItsFaceForTargetsAllRound) {
    auto* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0, 3.8f, -9});
    eye->transform()->LookAt({0, 1.4f, 0});
    auto* guide = GameObject::Create("GuideArrow", eye->transform());
    guide->transform()->SetLocalPosition({0, 2.8f, 14});
    auto* arrow = GameObject::Create("Arrow", guide->transform());
    arrow->AddComponent<game::GuideArrowFacing>();
    for (float bearing = -180; bearing < 180; bearing += 22.5f) {
        SCOPED_TRACE(bearing);
        Vec3 at = guide->transform()->position();
        Vec3 target = at + Vec3{std::sin(bearing * kDegToRad), -0.3f, std::cos(bearing * kDegToRad)} * 100;
        guide->transform()->LookAt(target);
        Frames(1);
        Vec3 toEye = (eye->transform()->position() - arrow->transform()->position()).Normalized();
        EXPECT_GT(Vec3::Dot(arrow->transform()->up(), toEye), 0.6f) << "seen close to edge-on";
        // It still points the target's way across the ground.
        Vec3 pointing = arrow->transform()->forward();
        Vec3 flatPointing = Vec3{pointing.x, 0, pointing.z}.Normalized();
        Vec3 flatTarget = Vec3{target.x - at.x, 0, target.z - at.z}.Normalized();
        if (Vec3{pointing.x, 0, pointing.z}.Length() > 0.2f) EXPECT_GT(Vec3::Dot(flatPointing, flatTarget), 0.7f);
    }
}

TEST_F(VehicleLookTest, ALevelsLookReachesTheMainCameraAndTheHeadlamps) {
    auto* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    GameObject* car = Vehicle(0);
    auto* headlamp = car->transform()->Find("HeadlampLight")->GetComponent<Light>();
    Frames(1);
    EXPECT_EQ(headlamp->intensity, 0) << "no level, no headlamps";

    GameObject* night = Instantiate("Levels/Level8");
    night->SetActive(true);
    Frames(2);
    auto* look = night->GetComponent<game::LevelLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(Camera::Main()->backgroundColor, look->sky);
    EXPECT_EQ(Camera::Main()->fogEnd, look->fogEnd);
    EXPECT_LT(look->sky.r + look->sky.g + look->sky.b, 0.6f) << "night is dark";
    EXPECT_GT(headlamp->intensity, 1.0f);
}

}  // namespace
