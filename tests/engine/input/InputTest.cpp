#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/Input.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

struct InputTest : EngineTest {
    Input& input() { return engine.Service<Input>(); }
};

struct KeyFrame {
    bool down, held, up;
};

void ExpectKey(Input& in, const char* key, KeyFrame expected, int frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_EQ(in.GetKeyDown(key), expected.down);
    EXPECT_EQ(in.GetKey(key), expected.held);
    EXPECT_EQ(in.GetKeyUp(key), expected.up);
}

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
    auto& in = input();
    in.QueueKeyDown("LeftShift");
    Frames(1);
    ExpectKey(in, "LeftShift", {true, true, false}, 1);
    in.QueueKeyDown("LeftShift");  // platform auto-repeat is no new press
    Frames(1);
    ExpectKey(in, "LeftShift", {false, true, false}, 2);
    in.QueueKeyUp("LeftShift");
    Frames(1);
    ExpectKey(in, "LeftShift", {false, false, true}, 3);
    Frames(1);
    ExpectKey(in, "LeftShift", {false, false, false}, 4);

    // A key that goes down and up before one frame (the debug key R) is seen going down.
    in.QueueKeyDown("R");
    in.QueueKeyUp("R");
    Frames(1);
    ExpectKey(in, "r", {true, false, true}, 5);
    EXPECT_FALSE(in.GetKeyDown("W"));
}

// Steering with one hand and braking with the other: letting go of one key leaves the others
// held, and a key pressed again after its release is a new press.
TEST_F(InputTest, KeysHeldTogetherAreReleasedOneByOne) {
    auto& in = input();
    for (const char* key : {"LeftArrow", "Space", "LeftShift"}) in.QueueKeyDown(key);
    Frames(1);
    in.QueueKeyUp("Space");
    Frames(1);
    ExpectKey(in, "leftarrow", {false, true, false}, 2);
    ExpectKey(in, "SPACE", {false, false, true}, 2);
    ExpectKey(in, "LeftShift", {false, true, false}, 2);
    in.QueueKeyUp("LeftArrow");
    in.QueueKeyDown("Space");
    Frames(1);
    ExpectKey(in, "LeftArrow", {false, false, true}, 3);
    ExpectKey(in, "Space", {true, true, false}, 3);
    ExpectKey(in, "LeftShift", {false, true, false}, 3);
    EXPECT_TRUE(in.anyKey());
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndTheFirstDrivesTheMouse) {
    auto& in = input();
    in.QueuePointerDown(0, {10, 10});
    Frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    in.QueuePointerDown(1, {500, 10});
    Frames(1);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    in.QueuePointerMove(0, {30, 15});
    in.QueuePointerUp(1, {500, 10});
    Frames(1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{20, 5}));
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButton(0));  // the second finger leaving does not lift the mouse
    EXPECT_EQ(in.mousePosition(), (Vec2{30, 15}));
    in.QueuePointerUp(0, {30, 15});
    Frames(1);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    Frames(1);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, AxesFollowArrowsAndLetters) {
    auto& in = input();
    in.QueueKeyDown("LeftArrow");
    in.QueueKeyDown("W");
    Frames(1);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
    EXPECT_NEAR(in.GetAxis("Horizontal"), -3.0f / 60, 1e-5f);  // smoothed towards the raw value
    RunSeconds(1);
    EXPECT_EQ(in.GetAxis("Horizontal"), -1);
    in.QueueKeyDown("D");  // both directions cancel
    Frames(1);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    EXPECT_THROW(in.GetAxis("Jump"), std::invalid_argument);
}

}  // namespace
