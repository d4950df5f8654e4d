#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/physics/FollowCamera.h"
#include "engine/physics/VehicleController.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsTest;

namespace {

// An ambulance-sized chassis on a large flat ground.
struct VehicleKitTest : PhysicsTest {
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;
    void SetUp() override {
        Ground();
        car = MakeCar({0, 1.2f, 0});
    }
    GameObject* MakeCar(Vec3 at) {
        auto* go = GameObject::Create("ambulance");
        go->transform()->SetPosition(at);
        rb = Body(go, 1500);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {2.0f, 1.8f, 4.8f};
        box->center = {0, 0.6f, 0};
        vc = go->AddComponent<VehicleController>();
        return go;
    }
    // Vehicle0 of the shop, as far as driving goes.
    GameObject* MakeShopCar(Vec3 at) {
        auto* go = GameObject::Create("Vehicle0");
        go->transform()->SetPosition(at);
        rb = Body(go, 1500);
        rb->drag = 0.05f;
        rb->angularDrag = 0.6f;
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {1.8f, 1.5f, 4.2f};
        box->center = {0, 1.25f, 0};
        vc = go->AddComponent<VehicleController>();
        vc->wheelPositions = {{-0.8f, 0.75f, 1.4f}, {0.8f, 0.75f, 1.4f}, {-0.8f, 0.75f, -1.4f}, {0.8f, 0.75f, -1.4f}};
        vc->wheelRadius = 0.35f;
        vc->suspensionRestLength = 0.4f;
        vc->centerOfMass = {0, 0.55f, 0};
        return go;
    }
    // Holds `kmh` closely, with as much throttle as it takes.
    void Hold(float kmh) { vc->throttle = std::clamp((kmh - vc->speedKmh()) / 4, 0.0f, 1.0f); }
    // Holds about `kmh` with the throttle alone.
    void Cruise(float kmh) { vc->throttle = vc->speedKmh() < kmh ? 0.5f : 0.0f; }
    Vec3 Position() const { return car->transform()->position(); }
    float Heading() const {  // degrees, 0 along +z, 90 along +x
        Vec3 f = car->transform()->forward();
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    // Runs physics steps until `done` or `seconds` of game time; returns the time taken.
    template <class F>
    float StepUntil(F done, float seconds) {
        int limit = static_cast<int>(seconds / engine.time().fixedDeltaTime);
        for (int i = 0; i < limit; ++i) {
            if (done()) return i * engine.time().fixedDeltaTime;
            Steps(1);
        }
        return seconds;
    }
};

TEST_F(VehicleKitTest, ReachesSixtyInAboutFourSecondsGoingStraight) {
    Steps(25);
    vc->throttle = 1;
    float t = StepUntil([&] { return vc->speedKmh() >= 60; }, 10);
    EXPECT_GT(t, 3.0f);
    EXPECT_LT(t, 5.0f);
    EXPECT_NEAR(Position().x, 0, 0.5f);
    EXPECT_GT(car->transform()->up().y, 0.95f);
}

TEST_F(VehicleKitTest, SteeringTurnsThatWayInsideATenMetreRadiusAtLowSpeed) {
    for (float steer : {1.0f, -1.0f}) {
        car->transform()->SetPosition({0, 1.2f, 0});
        car->transform()->SetRotation({});
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        vc->steer = 0;
        StepUntil([&] { return Cruise(15), vc->speedKmh() >= 14; }, 5);
        Vec3 start = Position();
        vc->steer = steer;
        StepUntil([&] { return Cruise(15), false; }, 1);
        EXPECT_GT(Heading() * steer, 20) << steer;  // right is towards +x
        float across = 0;
        StepUntil([&] { return Cruise(15), across = std::max(across, Vec3::Distance(Position(), start)), false; }, 12);
        EXPECT_LT(across, 20.0f) << steer;  // the widest point of the circle is its diameter
        EXPECT_GT(across, 4.0f) << steer;
        EXPECT_GT(car->transform()->up().y, 0.95f) << steer;
    }
}

// The vehicle as the shop's templates build it, at city pace on a straight road: a short tap of a
// steering button nudges the heading by a degree or two, and holding one for most of a second
// turns it well short of the 40 degrees and 14 m it once took, which threw a player off the road.
TEST_F(VehicleKitTest, SteeringAtCityPaceNudgesOnATapAndTurnsModeratelyWhenHeld) {
    car->SetActive(false);
    car = MakeShopCar({0, 0.3f, 0});
    struct Case {
        float seconds;
        float minDegrees, maxDegrees;  // heading change once the wheels are straight again
        float maxSideways;             // metres off the line 1.5 s after the press
    };
    for (Case c : {Case{0.15f, 0.3f, 3.0f, 1.0f}, Case{0.8f, 10.0f, 32.0f, 8.0f}}) {
        car->transform()->SetPosition({0, 0.3f, 0});
        car->transform()->SetRotation({});
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        vc->steer = 0;
        StepUntil([&] { return Hold(56), false; }, 10);
        ASSERT_NEAR(vc->speedKmh(), 56, 3);
        float before = Heading(), x = Position().x;
        vc->steer = -1;
        StepUntil([&] { return Hold(56), false; }, c.seconds);
        vc->steer = 0;
        StepUntil([&] { return Hold(56), false; }, 1.5f - c.seconds);
        float sideways = std::fabs(Position().x - x);
        StepUntil([&] { return Hold(56), false; }, 1.5f);
        float turned = before - Heading();
        std::cout << "steer held " << c.seconds << " s at 56 km/h: heading " << turned << " deg, " << sideways
                  << " m sideways after 1.5 s\n";
        EXPECT_GT(turned, c.minDegrees) << c.seconds;  // left is towards -x: the heading falls
        EXPECT_LT(turned, c.maxDegrees) << c.seconds;
        EXPECT_LT(sideways, c.maxSideways) << c.seconds;
    }
}

TEST_F(VehicleKitTest, FullBrakeFromSixtyStopsWithinTwentyMetresThenBacksUp) {
    Steps(25);
    vc->throttle = 1;
    StepUntil([&] { return vc->speedKmh() >= 60; }, 10);
    vc->throttle = 0;
    vc->brake = 1;
    float from = Position().z;
    StepUntil([&] { return vc->speedKmh() < 0.5f; }, 10);
    float distance = Position().z - from;
    EXPECT_LT(distance, 20.0f);
    EXPECT_GT(distance, 8.0f);  // tyres, not a wall
    float stopped = Position().z;
    Steps(100);
    EXPECT_EQ(vc->gear(), -1);
    EXPECT_LT(Position().z, stopped - 1);
}

TEST_F(VehicleKitTest, DrivesOffTheEndOfARaisedRoadAndFalls) {
    Ground(5, {8, 1, 40});  // a road 5 m up, ending at z = 20
    car->transform()->SetPosition({0, 6.2f, -15});
    Steps(25);
    ASSERT_GT(Position().y, 5.5f);
    vc->throttle = 1;
    float t = StepUntil([&] { return Position().y < 3; }, 8);
    EXPECT_LT(t, 8.0f);
    EXPECT_GT(Position().z, 20.0f);
}

TEST_F(VehicleKitTest, IgnoresInputUntilControllableAndStartsTheEngineOnce) {
    int starts = 0, reads = 0;
    vc->onEngineStart = [&] { ++starts; };
    vc->readInput = [&] { ++reads; };
    vc->controllable = false;
    vc->throttle = 1;
    vc->steer = 1;
    Steps(25);
    Vec3 parked = Position();
    Steps(100);
    EXPECT_LT(Vec3::Distance(Position(), parked), 0.05f);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(reads, 0);

    vc->controllable = true;
    Steps(100);
    EXPECT_GT(vc->speedKmh(), 20);
    EXPECT_GT(Heading(), 10);
    EXPECT_EQ(reads, 100);
    vc->controllable = false;  // the brakes hold again
    StepUntil([&] { return vc->speedKmh() < 0.5f; }, 5);
    EXPECT_LT(vc->speedKmh(), 0.5f);
    vc->controllable = true;
    vc->StartEngine();
    Steps(5);
    EXPECT_EQ(starts, 1);
}

TEST_F(VehicleKitTest, ThrottleIsZeroWhileAGearGoesIn) {
    Steps(25);
    vc->throttle = 1;
    int highest = vc->gear(), shiftSteps = 0;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        highest = std::max(highest, vc->gear());
        if (vc->shifting()) {
            ++shiftSteps;
            EXPECT_EQ(vc->appliedThrottle(), 0.0f) << "step " << i;
        } else {
            EXPECT_EQ(vc->appliedThrottle(), 1.0f) << "step " << i;
        }
    }
    EXPECT_GE(highest, 3);
    EXPECT_NEAR(shiftSteps, (highest - 1) * 15, highest);  // 0.3 s per change
}

// What the engine sound follows: idle at rest, climbing with speed in a gear, and a clear drop at
// every change up.
TEST_F(VehicleKitTest, RevolutionsIdleClimbInAGearAndDropAtEveryChangeUp) {
    Steps(25);
    EXPECT_NEAR(vc->engineRpm(), vc->idleRpm, 1.0f);
    vc->throttle = 1;
    int drops = 0;
    float peak = vc->engineRpm();
    for (int i = 0, gear = vc->gear(); i < 400; ++i) {
        Steps(1);
        EXPECT_GE(vc->engineRpm(), vc->idleRpm) << "step " << i;
        EXPECT_LE(vc->engineRpm(), vc->redlineRpm) << "step " << i;
        if (vc->gear() != gear) {
            gear = vc->gear();
            StepUntil([&] { return !vc->shifting(); }, 1);
            EXPECT_LT(vc->engineRpm(), peak * 0.85f) << "into gear " << gear;
            ++drops;
        }
        peak = vc->engineRpm();
    }
    EXPECT_GE(drops, 2);
    vc->throttle = 0;
    vc->brake = 1;
    StepUntil([&] { return vc->speedKmh() < 1; }, 10);
    vc->brake = 0;
    Steps(50);
    EXPECT_NEAR(vc->engineRpm(), vc->idleRpm, 50.0f);
}

TEST_F(VehicleKitTest, WheelsStandOnSolidGroundButNotOnTriggerZones) {
    GameObject* plain = car;
    Zone("puddle", {30, 0.2f, 0}, {6, 0.4f, 8});
    GameObject* wet = MakeCar({30, 1.2f, 0});
    Steps(100);
    EXPECT_NEAR(wet->transform()->position().y, plain->transform()->position().y, 0.01f);
    EXPECT_EQ(vc->wheelsOnGround(), 4);
}

TEST_F(VehicleKitTest, WheelObjectsFollowTheWheels) {
    std::vector<Transform*> wheels;
    for (int i = 0; i < 4; ++i) wheels.push_back(GameObject::Create("Wheel" + std::to_string(i), car->transform())->transform());
    Steps(50);
    Vec3 frontLeft = wheels[0]->position(), rearRight = wheels[3]->position();
    EXPECT_LT(frontLeft.x, -0.5f);
    EXPECT_GT(frontLeft.z, 1.0f);
    EXPECT_GT(rearRight.x, 0.5f);
    EXPECT_LT(rearRight.z, -1.0f);
    EXPECT_NEAR(frontLeft.y, vc->wheelRadius, 0.1f);  // the wheel touches the ground
    vc->steer = 1;
    Steps(25);
    Frames(1);
    float turned = Quat::Angle(wheels[0]->rotation(), car->transform()->rotation());
    EXPECT_NEAR(turned, vc->steerAngle(), 1.0f);
    EXPECT_LT(Quat::Angle(wheels[2]->rotation(), car->transform()->rotation()), 1.0f);  // rear wheels do not steer
    EXPECT_EQ(vc->wheelSteerDegrees(0), vc->steerAngle());
    EXPECT_EQ(vc->wheelSteerDegrees(3), 0.0f);

    // Driving on, drawn at 144 Hz: the wheels stay where they sit on the drawn chassis, and roll.
    vc->steer = 0;
    vc->throttle = 1;
    float spun = vc->wheelSpinDegrees(2);
    Vec3 seat = car->transform()->InverseTransformPoint(wheels[3]->position());
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1, 1.0f / 144.0f);
        Vec3 local = car->transform()->InverseTransformPoint(wheels[3]->position());
        EXPECT_NEAR(local.x, seat.x, 0.02f) << frame;
        EXPECT_NEAR(local.z, seat.z, 0.02f) << frame;
    }
    EXPECT_GT(vc->wheelSpinDegrees(2) - spun, 360.0f);  // over a metre of road
}

// The steering wheel in the cab shows the player's hands: it turns about its column with the
// steering travel, the rim's top towards the turn, and comes back to straight.
TEST_F(VehicleKitTest, TheSteeringWheelTurnsAboutItsColumnWithTheSteering) {
    Transform* wheel = GameObject::Create("SteeringWheel", car->transform())->transform();
    wheel->SetLocalPosition({-0.45f, 0.9f, 1.2f});
    Steps(25);
    auto inCar = [&](Vec3 axis) { return car->transform()->rotation().Inverse() * (wheel->rotation() * axis); };
    struct Case {
        float steer;
        float rimTopX;  // the rim's top, sideways in the car: right positive
    };
    const float turned = std::sin(vc->steeringWheelTurn * kDegToRad);
    for (Case c : {Case{1, turned}, Case{-1, -turned}, Case{0, 0}}) {
        SCOPED_TRACE(c.steer);
        vc->steer = c.steer;
        Steps(25);  // past the wind-in and the wind-out
        Frames(1);
        ASSERT_NEAR(vc->steerTravel(), c.steer, 1e-3f);
        EXPECT_NEAR(Quat::Angle(wheel->localRotation(), Quat{}), std::fabs(c.steer) * vc->steeringWheelTurn, 0.5f);
        EXPECT_NEAR(inCar(Vec3::Up()).x, c.rimTopX, 0.01f);
        EXPECT_NEAR(inCar(Vec3::Forward()).z, 1.0f, 1e-3f) << "the column stays along the vehicle";
    }
}

TEST_F(VehicleKitTest, FollowCameraSitsBehindAndAboveAndEasesAfterItsTarget) {
    auto* cam = GameObject::Create("kitcam")->AddComponent<FollowCamera>();
    cam->target = car->transform();
    Steps(25);
    Frames(1);
    Vec3 target = Position();
    Vec3 p = cam->transform()->position();
    EXPECT_NEAR(p.z, target.z - cam->distance, 0.2f);
    EXPECT_NEAR(p.y, target.y + cam->height, 0.2f);
    Vec3 toTarget = (target + Vec3{0, cam->lookHeight, 0} - p).Normalized();
    EXPECT_GT(Vec3::Dot(cam->transform()->forward(), toTarget), 0.999f);

    car->transform()->SetPosition(target + Vec3{0, 0, 10});
    Frames(1);
    float gap = Vec3::Distance(cam->transform()->position(), Position() - Vec3{0, 0, cam->distance});
    EXPECT_GT(gap, 5.0f);  // eased, not jumped
    RunSeconds(2);
    EXPECT_LT(Vec3::Distance(cam->transform()->position(), Position() + Vec3{0, cam->height, -cam->distance}), 0.3f);
}

}  // namespace
