/*
 * Drives the heads-up panel with simulated fingers and checks the steering, gas and brake values
 * it holds, the pause control, the touch events of a single control and the panel's removal. The
 * panel is shown on its own, without loading a level. Each Press or Release queues a pointer event
 * at the control's centre and runs one frame, so its effect can be read right after the call.
 * Finger numbers matter: controls held together need different ones.
 */
#include "game/level/GamePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/level/GameButton.h"
#include "game/level/PausePanel.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using game::GameButton;
using game::GamePanel;

class GamePanelTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        hud = ui().ShowPanel<GamePanel>();
        Frames(1);  // first activation wires the controls
    }
    // Counts from the start of the test, so the checks compare totals.
    int InGameAds() const { return HostCalls("ADShowNative", "108"); }
    GamePanel* hud = nullptr;
};

TEST_F(GamePanelTest, EachDrivingValueIsWhatTheLatestPressOrReleaseMadeIt) {
    // Left, then right with a second finger: right wins; releasing right centres the wheel
    // although left is still held.
    Press(hud->leftBtn.Get(), 0);
    // Steering is -1 for left, 1 for right and 0 for centred; each event overwrites the value
    // rather than adding to it.
    EXPECT_EQ(hud->steerInput, -1.0f);
    Press(hud->rightBtn.Get(), 1);
    EXPECT_EQ(hud->steerInput, 1.0f);
    Release(hud->rightBtn.Get(), 1);
    EXPECT_EQ(hud->steerInput, 0.0f);
    Release(hud->leftBtn.Get(), 0);
    EXPECT_EQ(hud->steerInput, 0.0f);

    // Gas and brake held together, each released on its own.
    Press(hud->gasBtn.Get(), 0);
    Press(hud->brakeBtn.Get(), 1);
    EXPECT_EQ(hud->gasInput, 1.0f);
    EXPECT_EQ(hud->brakeInput, 1.0f);
    Release(hud->gasBtn.Get(), 0);
    EXPECT_EQ(hud->gasInput, 0.0f);
    EXPECT_EQ(hud->brakeInput, 1.0f);
    Release(hud->brakeBtn.Get(), 1);
    EXPECT_EQ(hud->brakeInput, 0.0f);
    // Four events from left and right plus four from gas and brake.
    EXPECT_EQ(InGameAds(), 8) << "every press and release of a driving control";
}

TEST_F(GamePanelTest, ThePauseControlPausesOnItsPress) {
    Press(hud->pauseBtn.Get());
    EXPECT_TRUE(Shown<game::PausePanel>()) << "on the press, before any release";
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    // The sound comes with the press as well, before the release.
    EXPECT_EQ(Plays("Sounds/Button"), 1);
    Release(hud->pauseBtn.Get());
    EXPECT_EQ(InGameAds(), 0) << "only the driving controls report the in-game moment";
}

TEST_F(GamePanelTest, AControlFollowsTheTouchesThatLandOnIt) {
    GameButton* gas = hud->gasBtn.Get();
    std::vector<std::string> seen;
    gas->onTouchDown.AddListener([&] { seen.push_back("down"); });
    gas->onTouchDrag.AddListener([&] { seen.push_back("drag"); });
    gas->onTouchUp.AddListener([&] { seen.push_back("up"); });
    auto& input = engine.Service<engine::Input>();

    input.QueuePointerDown(0, CentreOf(gas));
    // Goes down in the same frame, yet must add nothing to the list recorded for the gas control.
    input.QueuePointerDown(1, CentreOf(hud->leftBtn.Get()));  // another control's finger
    Frames(1);
    Frames(1);  // held still
    input.QueuePointerMove(0, CentreOf(gas) + engine::Vec2{5, 5});
    Frames(1);
    input.QueuePointerUp(0, CentreOf(gas));
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag", "drag", "up"}));
}

TEST_F(GamePanelTest, LeavingTheLevelRemovesThePanelAndTheNextRunGetsAFreshOne) {
    Press(hud->gasBtn.Get());
    ui().HidePanel<GamePanel>();
    EXPECT_FALSE(hud->gameObject()->activeSelf()) << "gone from the screen at once";
    // Hiding only deactivates the panel at first; after this second it is gone, and hud must not
    // be used any more.
    RunSeconds(1);
    EXPECT_EQ(ui().Find("GamePanel"), nullptr);

    GamePanel* fresh = ui().ShowPanel<GamePanel>();
    Frames(1);
    // The gas was still held when the old panel was hidden, and that must not carry over.
    EXPECT_EQ(fresh->gasInput, 0.0f);
    // Uses finger 1 because finger 0 was never released.
    Press(fresh->gasBtn.Get(), 1);
    EXPECT_EQ(fresh->gasInput, 1.0f);
}

}  // namespace
