#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/level/ReticleMovement.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {
using engine::GameObject;
using engine::Vec3;

// A camera high above a field named "ground", looking straight down; the marker follows the
// pointer across it.
class ReticleMovementTest : public enginetest::PhysicsTest {
protected:
    void SetUp() override {
        engine.Service<engine::Screen>().Set(1000, 1000);
        auto* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition({0, 50, 0});
        eye->transform()->LookAt({0, 0, 0}, {0, 0, 1});
        eye->AddComponent<engine::Camera>();
        Ground();  // named "ground", top at 0
        marker = GameObject::Create("Reticle");
        marker->transform()->SetPosition({-7, 1, -7});
        marker->AddComponent<game::ReticleMovement>();
    }
    void PointAt(engine::Vec2 screen) {
        engine.Service<engine::Input>().QueuePointerMove(engine::kMousePointerId, screen);
        Frames(2);
    }
    Vec3 At() const { return marker->transform()->position(); }
    GameObject* marker = nullptr;
};

TEST_F(ReticleMovementTest, StandsAboveTheGroundUnderThePointer) {
    PointAt({500, 500});
    EXPECT_NEAR(At().x, 0, 0.01f);
    EXPECT_NEAR(At().z, 0, 0.01f);
    EXPECT_FLOAT_EQ(At().y, 5);
    PointAt({800, 500});
    EXPECT_GT(std::fabs(At().x), 5);
    EXPECT_NEAR(At().z, 0, 0.01f);
    EXPECT_FLOAT_EQ(At().y, 5);
}

TEST_F(ReticleMovementTest, OnlyObjectsNamedGroundCount) {
    // A deck above the field, tagged "ground" but named otherwise: the ray passes on to the
    // field, whose hit point is where the marker goes.
    auto* deck = Box("Deck", {0, 10, 0}, {20, 1, 20});
    deck->SetTag("ground");
    PointAt({500, 500});
    EXPECT_NEAR(At().x, 0, 0.01f);
    EXPECT_FLOAT_EQ(At().y, 5);
    // With only the deck under the pointer the marker stays where it was.
    GameObject::Find("ground")->SetActive(false);
    PointAt({520, 480});
    EXPECT_LT(Vec3::Distance(At(), {0, 5, 0}), 0.01f);
}

}  // namespace
