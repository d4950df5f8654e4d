// The level select over its real template: locks from the unlocked count, paging, starting a
// level, and the way to the unlock panel.
#include "game/menu/LevelPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "game/menu/BrawnPanel.h"
#include "game/menu/UnlockPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/menu/MenuPanelFixture.h"

namespace {
using game::BrawnManager;
using game::LevelPanel;

// Drives the level select through its own buttons and checks what each press leaves behind: button
// and page state, the store, the saved preferences, the scene and the recorded host calls.
// OpenWith puts the unlocked count in the store before the panel is shown. The small helpers turn
// 1-based level numbers into the panel's buttons and lock overlays. Tests that look at host calls
// use Mark to set the starting point for NewCalls, and those that hide the panel run time forward
// until it is gone.
class LevelPanelTest : public menutest::MenuPanelTest {
protected:
    // The base set-up runs first because the build list goes into the engine it prepares.
    // LoadScene has to be in the list for a started level to have a scene to load.
    void SetUp() override {
        MenuPanelTest::SetUp();
        engine.scenes().SetBuildList({"MainScene", "LoadScene"});
    }
    BrawnManager& store() { return BrawnManager::Instance(); }
    LevelPanel* OpenWith(int levels) {
        store().Levels(levels);
        return Open<LevelPanel>();
    }
    // Levels count from 1 and the vector from 0, so level 1 is index 0 and level 10 is index 9.
    // Nothing checks the range: level 0 would index far past the end.
    static engine::Button* LevelButton(LevelPanel* panel, int level) {
        return panel->levelButtons[static_cast<size_t>(level - 1)]->GetComponent<engine::Button>();
    }
    // Reads the overlay's own active flag, not its visibility on screen, so the answer also holds
    // for levels 6 to 10 while their page is hidden.
    static bool LockShown(LevelPanel* panel, int level) {
        return panel->levelButtons[static_cast<size_t>(level - 1)]->transform()->GetChild(1)->gameObject()->activeSelf();
    }
    static std::vector<bool> PagesShown(LevelPanel* panel) {
        std::vector<bool> shown;
        for (auto& page : panel->pages) shown.push_back(page->activeSelf());
        return shown;
    }
    // The template's own arrow buttons, found by what they call.
    engine::Button* Arrow(LevelPanel* panel, const std::string& name) {
        auto* arrow = panel->gameObject()->FindChild("Form/Window/Body/" + name);
        // Null means the template has no child of that name or the child carries no button, so
        // callers assert on the result before pressing.
        return arrow ? arrow->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(LevelPanelTest, TenLevelsOnTwoPagesWithTheFirstPageShown) {
    LevelPanel* panel = OpenWith(1);
    ASSERT_EQ(panel->levelButtons.size(), 10u);
    ASSERT_EQ(panel->pages.size(), 2u);
    EXPECT_EQ(PagesShown(panel), (std::vector<bool>{true, false}));
    EXPECT_EQ(panel->pageIndex, 0);
    for (int level = 1; level <= 10; ++level) {
        auto* button = panel->levelButtons[static_cast<size_t>(level - 1)].Get();
        SCOPED_TRACE(button->name());
        EXPECT_EQ(button->transform()->parent()->gameObject(), panel->pages[level <= 5 ? 0 : 1].Get());
        EXPECT_GE(button->transform()->childCount(), 2) << "the lock overlay is the second child";
    }
}

TEST_F(LevelPanelTest, EveryLevelUpToTheUnlockedCountIsPlayableAndTheRestLocked) {
    // 0: a store the first-run gift never reached; 11: level 10 won; 14: videos past the last level.
    for (int levels : {0, 1, 4, 10, 11, 14}) {
        SCOPED_TRACE(testing::Message() << levels << " unlocked");
        LevelPanel* panel = OpenWith(levels);
        for (int level = 1; level <= 10; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            // With 4 unlocked, levels 1 to 4 are playable and 5 to 10 locked. With 0 even level 1
            // is locked, and 11 or 14 simply opens all ten.
            const bool playable = level <= levels;
            EXPECT_EQ(LevelButton(panel, level)->interactable, playable);
            EXPECT_EQ(LockShown(panel, level), !playable);
        }
        // Each count needs a newly opened panel. The hide takes time to finish, and the assert
        // stops the test if the old panel is still alive when the next round would open one.
        ui().HidePanel<LevelPanel>();
        RunSeconds(0.6f);
        ASSERT_EQ(Live<LevelPanel>(), nullptr);
    }
}

TEST_F(LevelPanelTest, ArrowsPageBothWaysAndWrapAround) {
    LevelPanel* panel = OpenWith(1);
    engine::Button* next = Arrow(panel, "NextBtn");
    engine::Button* prev = Arrow(panel, "PrevBtn");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    struct Step {
        engine::Button* arrow;
        int page;
    };
    // The steps build on each other from page 0: next goes to 1, next wraps to 0, prev wraps to 1,
    // prev returns to 0.
    const Step steps[] = {{next, 1}, {next, 0}, {prev, 1}, {prev, 0}};
    for (const auto& step : steps) {
        // Marking before every press means the comparison below sees the calls of that press
        // alone, so a second or missing placement fails.
        Mark();
        ASSERT_TRUE(step.arrow->Press());
        EXPECT_EQ(panel->pageIndex, step.page);
        EXPECT_EQ(PagesShown(panel), (std::vector<bool>{step.page == 0, step.page == 1}));
        EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ADShowNative(101)"}));
    }
}

TEST_F(LevelPanelTest, PagingWrapsForAnyNumberOfPages) {
    LevelPanel* panel = OpenWith(1);
    auto* third = engine::GameObject::Create("Page3", panel->pages[0]->transform()->parent(), true);
    third->SetActive(false);
    struct Case {
        std::vector<engine::Ref<engine::GameObject>> pages;
        bool forward;
        int from;
        int to;
    };
    // With three pages, prev from 0 lands on 2 and next from 2 lands on 0. A single page leads
    // back to itself in both directions.
    const Case cases[] = {
        {{panel->pages[0], panel->pages[1], third}, false, 0, 2},
        {{panel->pages[0], panel->pages[1], third}, true, 2, 0},
        {{panel->pages[0], panel->pages[1], third}, true, 0, 1},
        {{panel->pages[0]}, true, 0, 0},
        {{panel->pages[0]}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages.size() << " pages, " << (c.forward ? "next" : "prev") << " from "
                                        << c.from);
        // Only the list and the index are reset; the pages' active flags carry over from the
        // previous case. The third case leaves page 0 off, so the first single-page case passes
        // only if paging switches the page on even though the index stays 0.
        panel->pages = c.pages;
        panel->pageIndex = c.from;
        c.forward ? panel->PageNext() : panel->PagePrev();
        EXPECT_EQ(panel->pageIndex, c.to);
        for (int i = 0; i < static_cast<int>(c.pages.size()); ++i)
            EXPECT_EQ(c.pages[static_cast<size_t>(i)]->activeSelf(), i == c.to) << "page " << i;
    }
}

TEST_F(LevelPanelTest, StartingALevelCostsOneStaminaPointAndLoadsTheLevel) {
    // Enough for all ten starts with 2 left over, so stamina never blocks a press; after level 3
    // the store holds 9.
    store().Brawns(12);
    LevelPanel* panel = OpenWith(10);
    // Every button carries its own level number; the load only happens at the end of the frame,
    // so all ten can be tried in one.
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Levels 6 to 10 sit on the second page, so it is turned before they are pressed. This
        // comes before the click count is taken, so only the level button's own sound is measured.
        if (level == 6) panel->PageNext();
        const size_t clicks = Clicks().size();
        ASSERT_TRUE(LevelButton(panel, level)->Press());
        EXPECT_EQ(store().tempLevelId, level);
        EXPECT_EQ(store().Brawns(), 12 - level);
        EXPECT_EQ(prefs().GetInt("TestBrawns"), 12 - level);
        // The spent point must already be saved when the press returns, not merely set in memory.
        EXPECT_FALSE(prefs().HasUnsavedChanges());
        EXPECT_EQ(Clicks().size(), clicks + 1);
    }
    Frames(1);
    EXPECT_EQ(engine.scenes().activeScene().name, "LoadScene");
}

TEST_F(LevelPanelTest, WithoutStaminaTheStaminaPanelOpensInsteadAndNothingIsSpent) {
    store().Brawns(0);
    LevelPanel* panel = OpenWith(3);
    // A known value other than 3, so that a press on level 3 that wrongly recorded its level would
    // show.
    store().tempLevelId = 1;
    const size_t clicks = Clicks().size();
    // Level 3 is within the unlocked count, which leaves the empty stamina as the only thing that
    // can stop it.
    ASSERT_TRUE(LevelButton(panel, 3)->Press());
    EXPECT_TRUE(Shown<game::BrawnPanel>());
    EXPECT_EQ(store().Brawns(), 0);
    EXPECT_EQ(store().tempLevelId, 1);
    EXPECT_EQ(Clicks().size(), clicks) << "no click sound";
    // A load takes effect at the end of the frame, so one frame has to pass before the scene
    // checks mean anything.
    Frames(1);
    EXPECT_FALSE(engine.scenes().loadPending());
    EXPECT_NE(engine.scenes().activeScene().name, "LoadScene");
    EXPECT_TRUE(Shown<LevelPanel>()) << "the level select stays open under it";
}

TEST_F(LevelPanelTest, PlacementsOnShowAndHideAndASilentClose) {
    Mark();
    LevelPanel* panel = OpenWith(1);
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ADShowNative(105)"}));
    const size_t clicks = Clicks().size();
    // Marked again so that the placement made on opening does not mix with the one made on
    // closing, which is expected as soon as the button is pressed, before the panel is gone.
    Mark();
    ASSERT_TRUE(panel->CloseBtn->Press());
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ADShowNative(106)"}));
    EXPECT_EQ(Clicks().size(), clicks) << "closing plays no sound";
    RunSeconds(0.6f);
    EXPECT_EQ(Live<LevelPanel>(), nullptr);
}

TEST_F(LevelPanelTest, TheUnlockButtonOpensTheUnlockPanel) {
    LevelPanel* panel = OpenWith(2);
    auto* unlock = panel->gameObject()->FindChild("Form/Window/Body/UnlockBtn");
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(Shown<game::UnlockPanel>());
    // The unlock panel opens on top; the level select is not hidden to make way for it.
    EXPECT_TRUE(Shown<LevelPanel>());
}

}  // namespace
