/*
 * Plays level runs frame by frame and checks what the controller does with them: the choice of
 * level and vehicle, the intro, the countdown and its ticking, and the result at the end. A test
 * sets the preferences or language first, then loads the scene through EnterLevel, because the
 * controller reads them as the level starts. From there the timer falls with game time from the
 * level's limit, and the tests step to a chosen remaining time and look at the clock text, panels,
 * sounds, log and host calls. Win and pause are brought about by showing their panels directly.
 */
#include "game/level/GameController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/physics/FollowCamera.h"
#include "game/host/LanguageManager.h"
#include "game/level/GamePanel.h"
#include "game/level/LostPanel.h"
#include "game/level/MsgPanel.h"
#include "game/level/PausePanel.h"
#include "game/level/WinPanel.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using game::GameController;
using game::GamePanel;
using game::LostPanel;
using game::WinPanel;

class GameControllerTest : public leveltest::LevelTest {
protected:
    // Looked up on each call because every EnterLevel loads the scene anew and replaces the
    // controller; a pointer kept across loads would go stale.
    GameController* Controller() { return engine::FindObjectOfType<GameController>(); }
    // Needs the GamePanel to be up, as it reads straight through the panel returned.
    std::string Clock() { return ui().GetPanel<GamePanel>()->time->text; }
    // Runs frames until the countdown has gone just below `left` seconds.
    void RunUntilLeft(float left) {
        while (Controller()->timer >= left) Frames(1);
    }
    // Relies on Find passing over inactive objects: the levels that were not chosen are in the
    // scene too, but must give false here.
    static bool Active(const char* path) { return engine::GameObject::Find(path) != nullptr; }
    static bool CanvasDrawn() {
        return engine::GameObject::Find("/KitCanvas")->GetComponent<engine::Canvas>()->enabled();
    }
};

TEST_F(GameControllerTest, TheIntroShowsOnlyTheChosenLevelThenHandsTheChosenVehicleToThePlayer) {
    engine.prefs().SetInt("CurrentSkinNum", 2);
    engine.time().timeScale = 0.5f;  // left over from a paused run
    EnterLevel(4);

    EXPECT_EQ(engine.time().timeScale, 1.0f);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Active(("/Levels/Level" + std::to_string(n)).c_str()), n == 4) << n;
    GameController* controller = Controller();
    ASSERT_EQ(controller->playerCar.Get(), engine::GameObject::Find("/Cars")->FindChild("Vehicle2"));
    engine::Transform* car = controller->playerCar->transform();
    engine::Transform* spawn = engine::GameObject::Find("/Levels/Level4/Spawn")->transform();
    EXPECT_EQ(car->position(), spawn->position());
    EXPECT_NEAR(car->eulerAngles().y, 60.0f, 1e-3f);
    EXPECT_TRUE(Shown<GamePanel>());
    // During the intro the vehicle is already placed at the spawn but switched off, and the kit's
    // canvas is hidden; both change at the handover.
    EXPECT_FALSE(controller->playerCar->activeSelf());
    EXPECT_FALSE(CanvasDrawn());
    EXPECT_TRUE(Active("/Levels/Level4/Intro"));

    RunSeconds(1.0f);
    EXPECT_EQ(HostCalls("onReqOperate", "2"), 1);
    RunSeconds(2.9f);
    EXPECT_FALSE(Shown<game::MsgPanel>()) << "still in the intro at 3.9 s";

    // This brings the run to 4.1 s after 3.9 s, so the two checks bracket a handover at about four
    // seconds.
    RunSeconds(0.2f);
    ASSERT_TRUE(Shown<game::MsgPanel>());
    EXPECT_EQ(ui().GetPanel<game::MsgPanel>()->message->text,
              "Arrive at the rescue site and bring back the injured personnel!");
    EXPECT_TRUE(controller->playerCar->activeSelf());
    EXPECT_TRUE(Active("/KitCam"));
    EXPECT_EQ(engine::GameObject::Find("/KitCam")->GetComponent<engine::FollowCamera>()->target.Get(), car);
    EXPECT_TRUE(CanvasDrawn());
    EXPECT_FALSE(Active("/Levels/Level4/Intro"));
    // The same call was counted after the first second; the handover must not send it again.
    EXPECT_EQ(HostCalls("onReqOperate", "2"), 1);
}

TEST_F(GameControllerTest, AStoredSkinWithoutAVehicleDrivesTheFirstOne) {
    struct Case {
        const char* label;
        int stored;  // -100: nothing stored
        int car;
        bool logged;
    };
    const Case cases[] = {
        {"never stored", -100, 0, false}, {"second vehicle", 1, 1, false}, {"last vehicle", 2, 2, false},
        {"past the list", 7, 0, true},    {"negative", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Preferences and log outlive a scene load, so what the previous case stored or logged has
        // to be cleared before the next one.
        engine.prefs().DeleteKey("CurrentSkinNum");
        if (c.stored != -100) engine.prefs().SetInt("CurrentSkinNum", c.stored);
        log.Clear();
        EnterLevel(1);
        auto* cars = engine::GameObject::Find("/Cars");
        EXPECT_EQ(Controller()->playerCar.Get(), cars->FindChild("Vehicle" + std::to_string(c.car)));
        // Falling back to the first vehicle is logged only for a stored number outside 0 to 2.
        // Having nothing stored also gives vehicle 0, but without the message.
        EXPECT_EQ(log.Contains("使用车辆0"), c.logged);
    }
}

TEST_F(GameControllerTest, EachLevelHasItsTimeLimit) {
    const float limits[] = {130, 130, 130, 130, 200, 200, 100, 100, 50, 50};
    for (int level = 1; level <= 10; ++level) {
        EnterLevel(level);
        EXPECT_EQ(Controller()->laptime, limits[level - 1]) << level;
    }
    // Any other number keeps the scene's own limit.
    progress().tempLevelId = 11;
    // The loop ended on level 10, so laptime is already 50 and must still be 50 after a call with
    // a number that has no limit of its own.
    Controller()->timechange();
    EXPECT_EQ(Controller()->laptime, 50.0f);
}

TEST_F(GameControllerTest, TheClockRoundsUpAndTheTimeOutFrameShowsZeroAndTheLostPanel) {
    EnterLevel(9);
    RunSeconds(4.0f);
    // Of the limit of 50 slightly less than 46 is left, because EnterLevel has run two frames as
    // well, and rounding up shows 46.
    EXPECT_EQ(Clock(), "46sec") << "the intro counts against the limit";

    RunUntilLeft(0.3f);
    EXPECT_EQ(Clock(), "1sec");
    EXPECT_FALSE(Shown<LostPanel>());
    // Stops in the first frame with a timer below zero, so the checks that follow see the very
    // frame in which the time ran out.
    RunUntilLeft(0.0f);
    EXPECT_GT(Controller()->timer, -0.3f);
    EXPECT_EQ(Clock(), "0sec");
    EXPECT_TRUE(log.Contains("游戏失败时间到"));
    EXPECT_TRUE(Shown<LostPanel>()) << "in the same frame";
    EXPECT_FALSE(Shown<WinPanel>());

    RunSeconds(2);
    EXPECT_EQ(Clock(), "0sec") << "never a negative number";
    EXPECT_EQ(HostCalls("onReqOperate", "4"), 1) << "one lost panel, shown once";
}

TEST_F(GameControllerTest, TheCountdownTicksOnceASecondOverItsLastTenUntilAResultIsUp) {
    EnterLevel(9);
    // Stops just above ten seconds, before the first tick is due.
    RunUntilLeft(10.5f);
    EXPECT_EQ(Plays("Sounds/Tick"), 0);
    RunUntilLeft(6.5f);
    EXPECT_EQ(Plays("Sounds/Tick"), 4) << "at 10, 9, 8 and 7 seconds left";
    ui().ShowPanel<WinPanel>();
    // The timer keeps falling behind the win panel, or this loop would not end; ticks at 6 down to
    // 1 would have raised the count to 10.
    RunUntilLeft(0.5f);
    EXPECT_EQ(Plays("Sounds/Tick"), 4) << "a won run does not tick on behind its panel";
}

TEST_F(GameControllerTest, AChineseDeviceCountsInChinese) {
    game::LanguageManager::mLanguage() = game::Language::Chinese;
    EnterLevel(7);
    RunSeconds(10.0f);
    EXPECT_EQ(Clock(), "90秒");
    RunSeconds(91);
    EXPECT_EQ(Clock(), "0秒");
}

TEST_F(GameControllerTest, APauseKeepsTheRemainingTime) {
    EnterLevel(7);
    // Has to come before the pause: RunUntilLeft loops until the timer has fallen, which it does
    // not do at a time scale of 0.
    RunUntilLeft(12.4f);
    const float left = Controller()->timer;
    ui().ShowPanel<game::PausePanel>();
    RunSeconds(30);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_FLOAT_EQ(Controller()->timer, left);
    EXPECT_EQ(Clock(), "13sec");

    ui().GetPanel<game::PausePanel>()->Resume();
    Frames(1);
    EXPECT_NEAR(Controller()->timer, left - 1.0f / 60.0f, 1e-4f);
    // After the one frame above a little over 12.36 s is left, so 12.3 s stays just short of the
    // end and the next 0.2 s passes it.
    RunSeconds(12.3f);
    EXPECT_FALSE(Shown<LostPanel>());
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown<LostPanel>());
}

TEST_F(GameControllerTest, AWinInTheLastFrameStaysWon) {
    EnterLevel(10);
    RunUntilLeft(1.5f / 60.0f);
    ui().ShowPanel<WinPanel>();  // the delivery, one frame before the time is up
    RunSeconds(3);
    EXPECT_TRUE(Shown<WinPanel>());
    EXPECT_FALSE(Shown<LostPanel>());
    // This is the call that the time-out test counts once for a lost panel.
    EXPECT_EQ(HostCalls("onReqOperate", "4"), 0);
    // The time-out was still reached and logged; it just did not put a lost panel over the win.
    EXPECT_TRUE(log.Contains("游戏失败时间到"));
}

}  // namespace
