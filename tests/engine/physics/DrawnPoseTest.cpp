#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/FollowCamera.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsTest;

namespace {

// A box gliding along +z at a steady 10 m/s with nothing to touch, watched frame by frame at
// display rates that do not divide the 50 Hz physics step.
struct DrawnPoseTest : PhysicsTest {
    static constexpr float kSpeed = 10.0f;
    GameObject* box = nullptr;
    Rigidbody* rb = nullptr;
    void SetUp() override {
        box = GameObject::Create("glider");
        box->AddComponent<BoxCollider>();
        rb = Body(box, 10);
        rb->useGravity = false;
        Steps(1);
        rb->SetVelocity({0, 0, kSpeed});
        started = engine.time().time;
    }
    double started = 0;  // game time when it set off from z = 0
    float Z() const { return box->transform()->position().z; }
};

TEST_F(DrawnPoseTest, BodyMovesEvenlyEveryFrameAndTrailsTheSimulationByLessThanAStep) {
    for (float fps : {60.0f, 144.0f, 30.0f}) {
        Frames(10, 1.0f / fps);
        float last = Z();
        for (int frame = 0; frame < 200; ++frame) {
            engine.Tick(1.0f / fps);
            float moved = Z() - last;
            last = Z();
            EXPECT_NEAR(moved, kSpeed / fps, 0.02f * kSpeed / fps) << fps << " fps, frame " << frame;
        }
        // Drawn between the last two steps, so one step behind the game clock, never ahead of it.
        double expected = kSpeed * (engine.time().time - started - engine.time().fixedDeltaTime);
        EXPECT_NEAR(Z(), expected, 0.01) << fps << " fps";
    }
}

TEST_F(DrawnPoseTest, BodyMovedByCodeJumpsThereWithoutSweepingAcross) {
    Frames(7, 1.0f / 144.0f);
    box->transform()->SetPosition({0, 0, 100});
    Frames(1, 1.0f / 144.0f);
    EXPECT_NEAR(Z(), 100, 0.5f) << "the move stands";
    float last = Z();
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1, 1.0f / 144.0f);
        EXPECT_GE(Z(), last) << frame;
        EXPECT_LT(Z() - last, 1.0f) << frame;
        last = Z();
    }
}

TEST_F(DrawnPoseTest, PausedBodyHoldsItsDrawnPose) {
    Frames(5, 1.0f / 144.0f);
    float held = Z();
    engine.time().timeScale = 0;
    Frames(30, 1.0f / 144.0f);
    EXPECT_EQ(Z(), held);
    engine.time().timeScale = 1;
    Frames(1, 1.0f / 144.0f);
    EXPECT_NEAR(Z() - held, kSpeed / 144.0f, 0.01f);
}

TEST_F(DrawnPoseTest, FollowCameraKeepsAnEvenGapToTheDrawnBody) {
    auto* cam = GameObject::Create("kitcam")->AddComponent<FollowCamera>();
    cam->target = box->transform();
    RunSeconds(3, 1.0f / 144.0f);  // the camera settles at its trailing distance
    float gap = Z() - cam->transform()->position().z;
    for (int frame = 0; frame < 144; ++frame) {
        Frames(1, 1.0f / 144.0f);
        EXPECT_NEAR(Z() - cam->transform()->position().z, gap, 0.01f) << frame;
    }
}

}  // namespace
