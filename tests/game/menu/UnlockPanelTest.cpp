// Unlocking the next level for a reward video.
#include "game/menu/UnlockPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/LevelPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/menu/MenuPanelFixture.h"

namespace {
using game::BrawnManager;
using game::LevelPanel;
using game::UnlockPanel;

// Drives the unlock panel through its video button, with the host's answer set beforehand. The
// stored level count, the level select's buttons and the recorded host calls show the outcome.
class UnlockPanelTest : public menutest::MenuPanelTest {
protected:
    BrawnManager& store() { return BrawnManager::Instance(); }
    // Levels count from 1 and the buttons from 0, so level 5 is button 4. A level below 1 would
    // index outside the list.
    static bool Playable(LevelPanel* panel, int level) {
        return panel->levelButtons[static_cast<size_t>(level - 1)]->GetComponent<engine::Button>()->interactable;
    }
    // Presses the video button and lets the host's answer arrive.
    void WatchVideo(UnlockPanel* panel) {
        ASSERT_TRUE(panel->unLockBtn->Press());
        Frames(1);
    }
};

TEST_F(UnlockPanelTest, AWatchedVideoUnlocksTheNextLevelAtOnceInTheOpenLevelSelect) {
    struct Case {
        game::Language language;
        const char* notice;
    };
    const Case cases[] = {
        {game::Language::English, "ADShowAlert(Congratulations on successfully unlocking the next level!)"},
        {game::Language::Chinese, "ADShowAlert(恭喜成功解锁下一关卡!)"},
    };
    host.Answer("TestADShowVideo", "callMsg", "watched");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        game::LanguageManager::mLanguage() = c.language;
        // Each round starts again from 4 unlocked levels, since the one before raised the count to
        // 5. Level 5 is then the first locked one.
        store().Levels(4);
        LevelPanel* levels = Open<LevelPanel>();
        ASSERT_FALSE(Playable(levels, 5));
        UnlockPanel* panel = Open<UnlockPanel>();
        const size_t clicks = Clicks().size();
        Mark();
        // Pressed directly and not through WatchVideo, which would also run the frame that brings
        // the answer. This way the click and the video request can be checked before the reward
        // arrives.
        ASSERT_TRUE(panel->unLockBtn->Press());
        EXPECT_EQ(Clicks().size(), clicks + 1) << "the click comes before the video";
        EXPECT_EQ(NewCalls(), (std::vector<std::string>{"TestADShowVideo(unLock)"}));
        Frames(1);
        EXPECT_EQ(store().Levels(), 5);
        EXPECT_EQ(prefs().GetInt("TestLevels"), 5);
        // The level select was opened before the unlock, so a playable button 5 proves that the
        // open panel was refreshed. Button 6 must stay locked, as one video is worth one level.
        EXPECT_TRUE(Playable(levels, 5));
        EXPECT_FALSE(Playable(levels, 6));
        // The notice has to be the last call of the round; any calls between the request and the
        // notice are not compared.
        const auto calls = NewCalls();
        EXPECT_EQ(calls.back(), c.notice);
        RunSeconds(0.6f);
        EXPECT_EQ(Live<UnlockPanel>(), nullptr);
        EXPECT_TRUE(Shown<LevelPanel>());
        // Closes the level select so that the next round opens it with the count set back to 4.
        ui().HidePanel<LevelPanel>();
        RunSeconds(0.6f);
    }
}

TEST_F(UnlockPanelTest, AFailedVideoUnlocksNothingAndLeavesThePanelOpen) {
    host.Answer("TestADShowVideo", "callFail", "skipped");
    store().Levels(2);
    UnlockPanel* panel = Open<UnlockPanel>();
    Mark();
    WatchVideo(panel);
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"TestADShowVideo(unLock)", "ADShowAlert(Unlock level failed!)"}));
    EXPECT_EQ(store().Levels(), 2);
    EXPECT_EQ(prefs().GetInt("TestLevels"), 2);
    // Long enough for a hide to finish, so a panel that was wrongly closing would be gone by now.
    RunSeconds(0.6f);
    EXPECT_TRUE(Shown<UnlockPanel>());

    // The player may try again at once; the notice follows the game's language.
    game::LanguageManager::mLanguage() = game::Language::Chinese;
    Mark();
    WatchVideo(panel);
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"TestADShowVideo(unLock)", "ADShowAlert(解锁关卡失败!)"}));
    EXPECT_EQ(store().Levels(), 2);
    EXPECT_TRUE(Shown<UnlockPanel>());
}

TEST_F(UnlockPanelTest, EveryVideoAddsOneLevelEvenPastTheLastAndWithoutAnOpenLevelSelect) {
    host.Answer("TestADShowVideo", "callMsg", "watched");
    store().Levels(10);
    // The count goes from 10 to 11 and then 12. A successful video closes the panel, so each pass
    // opens it anew and waits out the hide.
    for (int expected : {11, 12}) {
        UnlockPanel* panel = Open<UnlockPanel>();
        WatchVideo(panel);
        EXPECT_EQ(store().Levels(), expected);
        RunSeconds(0.6f);
    }
    // The get made a level select to rebuild; it stays hidden until the player opens it.
    ASSERT_NE(Live<LevelPanel>(), nullptr);
    EXPECT_FALSE(Shown<LevelPanel>());
}

TEST_F(UnlockPanelTest, PlacementsOnShowAndCloseAndTheCloseClicks) {
    Mark();
    UnlockPanel* panel = Open<UnlockPanel>();
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ADShowNative(101)"}));
    const size_t clicks = Clicks().size();
    // Marks again after the show, so the next list holds the placement for closing alone. It is
    // read with no frame in between, so the request must go out during the press itself.
    Mark();
    ASSERT_TRUE(panel->closeBtn->Press());
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ADShowNative(106)"}));
    EXPECT_EQ(Clicks().size(), clicks + 1);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<UnlockPanel>(), nullptr);
}

}  // namespace
