#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "game/level/PlayerControl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {
using engine::GameObject;
using engine::Vec3;

// A walking body on a deck (top at 0) that ends 5 units ahead, over ground 2 units lower.
class PlayerControlTest : public enginetest::PhysicsTest {
protected:
    void SetUp() override {
        Ground(-2);
        Box("Deck", {0, -0.5f, 0}, {10, 1, 10});
        body = GameObject::Create("Walker");
        body->transform()->SetPosition({0, 1.02f, 0});
        body->AddComponent<engine::CharacterMover>();
        control = body->AddComponent<game::PlayerControl>();
        engine.Service<engine::Input>().axisSensitivity = 1000;  // full axis at once
        Frames(1);
    }
    void Hold(const char* key) { engine.Service<engine::Input>().QueueKeyDown(key); }
    float Y() const { return body->transform()->position().y; }
    float Z() const { return body->transform()->position().z; }
    GameObject* body = nullptr;
    game::PlayerControl* control = nullptr;
};

TEST_F(PlayerControlTest, ShiftGivesOneFasterFrameThenWalkingSpeed) {
    EXPECT_FLOAT_EQ(control->walk, 10);
    Hold("UpArrow");
    Frames(3);
    Hold("LeftShift");
    Frames(1);
    EXPECT_FLOAT_EQ(control->speed, 15);
    float before = Z();
    Frames(1);  // Shift still held
    EXPECT_FLOAT_EQ(control->speed, 10);
    EXPECT_NEAR(Z() - before, 10.0f / 60.0f, 0.02f);
}

TEST_F(PlayerControlTest, StepsDownToTheGroundTwoUnitsAhead) {
    Hold("UpArrow");
    Frames(12);  // two units on: the probe is past the edge, the body still on the deck
    EXPECT_LT(Z(), 3.5f);
    EXPECT_NEAR(Y(), 1.02f, 0.05f);
    Frames(30);  // off the deck: the body goes down to the ground instead of walking on air
    EXPECT_GT(Z(), 5.5f);
    EXPECT_NEAR(Y(), -1.0f, 0.1f);
}

TEST_F(PlayerControlTest, WithNothingUnderTheProbeTheBodyWalksOnAtItsHeight) {
    // A deck far off the field: past its end the probe finds nothing at all.
    Box("Island", {1000, -0.5f, 0}, {10, 1, 10});
    body->transform()->SetPosition({1000, 1.02f, 0});
    Hold("UpArrow");
    Frames(60);
    EXPECT_GT(Z(), 8.0f);
    EXPECT_NEAR(Y(), 1.02f, 0.05f);
}

TEST_F(PlayerControlTest, ABodyWithoutAMoverSaysSoOnceAndStaysPut) {
    engine::LogCapture log;
    auto* loose = GameObject::Create("Loose");
    loose->AddComponent<game::PlayerControl>();
    Hold("UpArrow");
    Frames(5);
    EXPECT_EQ(log.Count("PlayerControl: no CharacterMover on /Loose"), 1);
    EXPECT_EQ(loose->transform()->position(), (Vec3{}));
}

}  // namespace
