#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "game/level/LostPanel.h"
#include "game/level/PausePanel.h"
#include "game/level/WinPanel.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using game::LostPanel;
using game::PausePanel;
using game::WinPanel;

// The result and pause panels over a level run. The two loading scenes are empty stand-ins here
// (tests/game/level/assets-results), so a load shows only where the panels sent the player.
class ResultPanelsTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine.resources().Mount(leveltest::fs::path(SIREN_TESTS_DIR) / "game/level/assets-results");
        sceneLoads = engine.scenes().AddSceneLoaded([this](const engine::Scene& scene) { loaded = scene.name; });
    }
    void TearDown() override {
        engine.scenes().RemoveSceneLoaded(sceneLoads);
        LevelTest::TearDown();
    }
    void Progress(int level, int unlocked, int stamina) {
        progress().tempLevelId = level;
        progress().Levels(unlocked);
        progress().Brawns(stamina);
    }
    template <class T>
    T* Open() {
        T* panel = ui().ShowPanel<T>();
        Frames(1);  // first activation wires the buttons
        return panel;
    }
    // Carries out the requested load at the end of one more frame and says which scene came.
    std::string LoadedScene() {
        loaded.clear();
        Frames(1);
        return loaded;
    }
    int StoredStamina() { return engine.prefs().GetInt("TestBrawns", -1); }

    int sceneLoads = 0;
    std::string loaded;
};

TEST_F(ResultPanelsTest, AWinUnlocksTheNextLevelOnlyWhenTheHighestWasWon) {
    struct Case {
        int won, unlocked, after;
    };
    const Case cases[] = {{3, 3, 4}, {2, 4, 4}, {10, 10, 11}, {1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + " of " + std::to_string(c.unlocked));
        Progress(c.won, c.unlocked, 5);
        Open<WinPanel>();
        EXPECT_EQ(engine.prefs().GetInt("TestLevels"), c.after);
        EXPECT_EQ(progress().Levels(), c.after);
        ui().HidePanel<WinPanel>();
        RunSeconds(1);
    }
    EXPECT_EQ(HostCalls("onReqOperate", "3"), 4);
    EXPECT_EQ(Plays("Sounds/Win"), 4);
}

// Next used to start level 1 as soon as nine levels were unlocked, whatever had been won.
TEST_F(ResultPanelsTest, NextStartsTheLevelAfterTheOneJustWonAndTheFirstAfterTheLast) {
    struct Case {
        int won, unlocked, next;
    };
    const Case cases[] = {{5, 6, 6}, {8, 8, 9}, {9, 10, 10}, {3, 10, 4}, {10, 10, 1}, {10, 11, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("won " + std::to_string(c.won) + " with " + std::to_string(c.unlocked) + " unlocked");
        Progress(c.won, c.unlocked, 3);
        WinPanel* win = Open<WinPanel>();
        win->nextBtn->Press();
        EXPECT_EQ(progress().tempLevelId, c.next);
        EXPECT_EQ(StoredStamina(), 2);
        EXPECT_EQ(LoadedScene(), "LoadScene");
        ui().HidePanel<WinPanel>();
        RunSeconds(1);
    }
}

TEST_F(ResultPanelsTest, EachRestartCostsOneStaminaPointUntilThereIsNone) {
    Progress(6, 6, 1);
    LostPanel* lost = Open<LostPanel>();
    EXPECT_EQ(HostCalls("onReqOperate", "4"), 1);
    EXPECT_EQ(Plays("Sounds/Lost"), 1);
    lost->restartBtn->Press();
    EXPECT_EQ(StoredStamina(), 0);
    EXPECT_EQ(progress().tempLevelId, 6);
    EXPECT_EQ(LoadedScene(), "LoadScene");
    EXPECT_EQ(HostCalls("ADShowNative", "108"), 1);

    ui().HidePanel<LostPanel>();
    RunSeconds(1);
    lost = Open<LostPanel>();
    lost->restartBtn->Press();
    EXPECT_TRUE(Shown<LostPanel>()) << "the panel that was clicked stays";
    EXPECT_NE(ui().Find("BrawnPanel"), nullptr);
    EXPECT_EQ(StoredStamina(), 0);
    EXPECT_EQ(LoadedScene(), "");
    EXPECT_EQ(Plays("Sounds/Button"), 2) << "the click is heard also when only the stamina panel opened";
}

// Without stamina the win panel's Next and Restart only open the stamina panel: the level to
// play, the unlocked count and the scene all stay, and the click is still heard.
TEST_F(ResultPanelsTest, WithoutStaminaTheWinPanelOnlyOpensTheStaminaPanel) {
    struct Case {
        const char* button;
        std::function<engine::Button*(WinPanel*)> of;
    };
    const Case cases[] = {
        {"next", [](WinPanel* win) { return win->nextBtn.Get(); }},
        {"restart", [](WinPanel* win) { return win->restartBtn.Get(); }},
    };
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Progress(5, 5, 0);
        WinPanel* win = Open<WinPanel>();
        ASSERT_EQ(progress().Levels(), 6);
        c.of(win)->Press();
        EXPECT_NE(ui().Find("BrawnPanel"), nullptr);
        EXPECT_TRUE(Shown<WinPanel>());
        EXPECT_EQ(progress().tempLevelId, 5);
        EXPECT_EQ(progress().Levels(), 6);
        EXPECT_EQ(StoredStamina(), 0);
        EXPECT_EQ(LoadedScene(), "");
        EXPECT_EQ(Plays("Sounds/Button"), ++clicks);
        for (const char* panel : {"WinPanel", "BrawnPanel"}) ui().HidePanel(panel);
        RunSeconds(1);
    }
}

// Restart on the pause panel used to set normal speed before it found no stamina, so the level
// ran on behind the pause and stamina panels and the countdown could lose it.
TEST_F(ResultPanelsTest, ARestartWithoutStaminaLeavesThePausedLevelPaused) {
    EnterLevel(2);
    RunSeconds(5);
    Progress(2, 2, 0);
    PausePanel* pause = Open<PausePanel>();
    const double clock = engine.time().timeSinceLevelLoad;
    pause->restartBtn->Press();
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_NE(ui().Find("BrawnPanel"), nullptr);
    RunSeconds(3);
    EXPECT_EQ(engine.time().timeSinceLevelLoad, clock) << "the countdown stands still";
    EXPECT_TRUE(Shown<PausePanel>());
    EXPECT_EQ(StoredStamina(), 0);

    // With stamina again the same button restarts at normal speed.
    progress().Brawns(1);
    pause->restartBtn->Press();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(StoredStamina(), 0);
    EXPECT_EQ(LoadedScene(), "LoadScene");
}

TEST_F(ResultPanelsTest, GoingHomeIsFreeFromEveryPanel) {
    struct Case {
        const char* panel;
        std::function<engine::Button*()> open;
    };
    const Case cases[] = {
        {"win", [this] { return Open<WinPanel>()->homeBtn.Get(); }},
        {"lost", [this] { return Open<LostPanel>()->homeBtn.Get(); }},
        {"pause", [this] { return Open<PausePanel>()->homeBtn.Get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Progress(4, 4, 3);
        engine::Button* home = c.open();
        const int unlocked = progress().Levels();  // a win may have unlocked one
        home->Press();
        EXPECT_EQ(engine.time().timeScale, 1.0f);
        EXPECT_EQ(StoredStamina(), 3);
        EXPECT_EQ(progress().Levels(), unlocked);
        EXPECT_EQ(progress().tempLevelId, 4);
        EXPECT_EQ(LoadedScene(), "LoadHomeScene");
        for (const char* panel : {"WinPanel", "LostPanel", "PausePanel"}) ui().HidePanel(panel);
        RunSeconds(1);
    }
    EXPECT_EQ(HostCalls("ADShowNative", "106"), 3);
}

TEST_F(ResultPanelsTest, PauseFreezesGameTimeWhileItsAnimationsRunOnRealTime) {
    EnterLevel(1);
    PausePanel* pause = Open<PausePanel>();
    EXPECT_EQ(engine.time().timeScale, 0.0f) << "while the show animation still plays";
    EXPECT_EQ(HostCalls("ADShowNative", "101"), 1);
    EXPECT_EQ(HostCalls("TestADInterstitial", ""), 1);
    RunSeconds(1);
    EXPECT_NEAR(pause->panelCanvasGroup->alpha, 1.0f, 1e-4f) << "shown on real time";

    pause->resumeBtn->Press();
    EXPECT_EQ(engine.time().timeScale, 1.0f) << "at once, before the hide has ended";
    EXPECT_TRUE(Shown<PausePanel>());
    RunSeconds(1);
    EXPECT_EQ(ui().Find("PausePanel"), nullptr);
    EXPECT_EQ(Plays("Sounds/Button"), 1);
}

}  // namespace
