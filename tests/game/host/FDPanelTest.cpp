// Random props: the variant, the draining bar, the video on a full bar and the two ways out.
#include "game/host/FDPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/canvas/PointerSystem.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/host/OperateFixture.h"

namespace {
using game::BrawnManager;
using game::FDPanel;

class FDPanelTest : public operatetest::OperateTest {
protected:
    // The event as the host starts it; returns the panel once it has run its set-up.
    FDPanel* Open() {
        // The test of the variants opens the event up to 60 times, so the object is created once
        // and then reused.
        if (!operate) operate = CreateOperate();
        Send("callAcceptOperate", "Random props");
        Frames(2);
        return Live<FDPanel>();
    }
    // Gives every tap a frame of its own. A failed ASSERT leaves only this helper, not the calling
    // test, and it compiles only because the function returns void.
    void Tap(FDPanel* panel, int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(panel->openBtn->Press());
            Frames(1);
        }
    }
    engine::GameObject* EventCopy() { return engine::GameObject::FindWithTag("FD"); }
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle wherever the pivot
    // sits: (0, 0) and (200, 100) give (100, 50).
    static engine::Vec2 Centre(engine::GameObject* object) {
        engine::Vec3 corners[4];
        object->rectTransform()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    game::KOperateFunction* operate = nullptr;
};

TEST_F(FDPanelTest, ShowingPausesTheGameAndPresentsOneVariantWithItsTexts) {
    struct Texts {
        const char* contextCn;
        const char* contextEn;
        const char* buttonCn;
    };
    // The order matters, as fdIndex picks the row. There is no column for the English button text
    // because all four variants use "OPEN".
    const Texts variants[] = {
        {"连续点击助力打开福袋!", "Quick click to help open the lucky bag!", "打开福袋"},
        {"连续点击助力打开礼盒!", "Quickly click to help open the treasure chest!", "打开礼盒"},
        {"连续点击给气球充气领取道具!", "Quickly inflate the balloon to get items!", "充 气"},
        {"连续点击摇一摇抽取神秘道具!", "Quickly click to get items!", "摇一摇"},
    };
    std::set<int> indices;
    std::set<int> maxima;
    // Tries seeds until all four variants and all five tap counts have come up, and gives up after
    // 60. The two checks after the loop then tell success from running out of seeds.
    for (unsigned seed = 1; seed <= 60 && (indices.size() < 4 || maxima.size() < 5); ++seed) {
        SCOPED_TRACE(seed);
        const bool chinese = seed % 2 == 0;
        // Language and seed are both set before opening, because the panel picks its variant and
        // texts while it is being set up. Even seeds run in Chinese and odd ones in English.
        game::LanguageManager::mLanguage() = chinese ? game::Language::Chinese : game::Language::English;
        engine.random().Seed(seed);
        FDPanel* panel = Open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(timeScale(), 0);
        // These bounds are fatal because fdIndex is used below to index the four-row table.
        ASSERT_GE(panel->fdIndex, 0);
        ASSERT_LE(panel->fdIndex, 3);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->FdTypeObj[i]->activeSelf(), i == panel->fdIndex);
        const Texts& expected = variants[panel->fdIndex];
        EXPECT_EQ(panel->fdContext->text, chinese ? expected.contextCn : expected.contextEn);
        EXPECT_EQ(panel->fdBtnText->text, chinese ? expected.buttonCn : "OPEN");
        EXPECT_GE(panel->btnMax, 3);
        EXPECT_LE(panel->btnMax, 7);
        indices.insert(panel->fdIndex);
        maxima.insert(panel->btnMax);

        // The panel has to be gone before the next round, so that Open yields a new one with its
        // own random choice.
        ui().HidePanel<FDPanel>();
        RunSeconds(0.6f);
        ASSERT_EQ(Live<FDPanel>(), nullptr);
    }
    EXPECT_EQ(indices.size(), 4u) << "every variant can come up";
    EXPECT_EQ(maxima.size(), 5u) << "every tap count from 3 to 7 can be asked for";
}

TEST_F(FDPanelTest, TheVariantPopsInAndThenSwingsOnRealTime) {
    FDPanel* panel = Open();
    engine::Transform* art = panel->FdTypeObj[panel->fdIndex]->transform()->GetChild(0);
    EXPECT_EQ(art->localScale().x, 0);
    RunSeconds(0.45f);
    EXPECT_NEAR(art->localScale().x, 1, 1e-4);
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // Angles are reported from 0 to 360, so a swing to the other side has to be unwrapped: 340
        // becomes -20 and counts as 20. The tolerance allows for the peak falling between two
        // frames.
        widest = std::max(widest, std::abs(art->localEulerAngles().z > 180 ? art->localEulerAngles().z - 360
                                                                            : art->localEulerAngles().z));
    }
    EXPECT_NEAR(widest, 20, 1.0f);
}

TEST_F(FDPanelTest, TheCloseButtonBouncesInAfterFiveSecondsWhileTheGameIsPaused) {
    FDPanel* panel = Open();
    engine::Transform* close = panel->closeBtn->transform();
    EXPECT_TRUE(panel->closeBtn->gameObject()->activeSelf());
    RunSeconds(0.5f);
    // Still shrunk to nothing, it must not swallow the taps meant for the tap button.
    auto& pointer = engine.Service<engine::PointerSystem>();
    // The topmost object may be the button's label instead of the button, so a descendant is
    // accepted as well.
    engine::GameObject* under = pointer.TopmostAt(Centre(panel->openBtn->gameObject()));
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under == panel->openBtn->gameObject() || under->transform()->IsChildOf(panel->openBtn->transform()))
        << under->Path();
    EXPECT_NE(pointer.TopmostAt(Centre(panel->closeBtn->gameObject())), panel->closeBtn->gameObject());
    // Brings the wait to 4.9 s, just short of five, where the button must still have no size. The
    // next wait passes the five-second mark and adds the bounce time with a small margin.
    RunSeconds(4.4f);
    EXPECT_EQ(close->localScale().x, 0);
    RunSeconds(0.1f + panel->fadeTime + 0.05f);
    EXPECT_NEAR(close->localScale().x, 1, 1e-4);
    EXPECT_EQ(timeScale(), 0);
}

TEST_F(FDPanelTest, TheBarFillsPerTapAndDrainsOneTapPerSecondButNeverBelowEmpty) {
    FDPanel* panel = Open();
    // With no taps at all, two seconds of draining must leave the count at exactly 0 and not below
    // it.
    RunSeconds(2);
    EXPECT_EQ(panel->btnNum, 0);
    EXPECT_EQ(panel->fdSlider->value, 0);

    // The random maximum is replaced by 5, so two taps cannot fill the bar and the fractions are
    // known: 2 / 5 is 0.4, and one second later about one tap is left, or 0.2.
    panel->btnMax = 5;
    Tap(panel, 2);
    EXPECT_NEAR(panel->fdSlider->value, 2.0f / 5, 0.01f);
    RunSeconds(1);
    EXPECT_NEAR(panel->btnNum, 1, 0.11f);
    EXPECT_NEAR(panel->fdSlider->value, panel->btnNum / 5, 1e-4);
    // Two more seconds would take the remaining tap to about -1, so this checks the lower limit
    // after real taps too.
    RunSeconds(2);
    EXPECT_EQ(panel->btnNum, 0);
    EXPECT_EQ(panel->fdSlider->value, 0);
    EXPECT_EQ(Calls("onVibrateShort", ""), 2);
    EXPECT_EQ(Calls("ADShowVideo", "Random props"), 0);
}

TEST_F(FDPanelTest, AFullBarAsksForTheVideoAndClosesBeforeTheAnswer) {
    const int coins = BrawnManager::Instance().Coins();
    FDPanel* panel = Open();
    panel->btnMax = 3;
    Tap(panel, 3);
    EXPECT_EQ(Calls("ADShowVideo", "Random props"), 1);
    EXPECT_EQ(Calls("TestADShowVideo", "Random props"), 0);
    EXPECT_EQ(Calls("onVibrateShort", ""), 3);
    EXPECT_TRUE(log.Contains("请求视频，需要制定类型 KOperate.LBR或KOperate.RP"));
    // The count is already back at 0 while the bar still shows full, so during closing the bar no
    // longer follows the count.
    EXPECT_EQ(panel->btnNum, 0);
    EXPECT_EQ(panel->fdSlider->value, 1);
    // The event object is gone and time runs again at once, without waiting for the panel's
    // fade-out or for the video's answer.
    EXPECT_EQ(EventCopy(), nullptr);
    EXPECT_EQ(timeScale(), 1);

    // The fast tapper goes on tapping while the panel closes: that asks for no second video.
    for (int i = 0; i < 6; ++i) {
        // Six more presses would be enough to fill a bar of three twice over, so a button that
        // still worked would show up as extra video requests.
        EXPECT_FALSE(panel->openBtn->Press());
        Frames(1);
    }
    EXPECT_EQ(Calls("ADShowVideo", "Random props"), 1);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<FDPanel>(), nullptr);

    // A skipped video pays nothing.
    Send("callFail", "skipped");
    Frames(2);
    EXPECT_EQ(BrawnManager::Instance().Coins(), coins);
    EXPECT_EQ(Live<game::TipsPanel>(), nullptr);
    EXPECT_FALSE(log.Contains("获得道具"));
}

TEST_F(FDPanelTest, AWatchedVideoPaysThePrizeAfterThePanelIsGone) {
    auto& progress = BrawnManager::Instance();
    const int brawns = progress.Brawns();
    FDPanel* panel = Open();
    panel->btnMax = 3;
    Tap(panel, 3);
    RunSeconds(0.6f);
    ASSERT_EQ(Live<FDPanel>(), nullptr);

    // Seeding right before the answer makes the prize roll predictable, because random numbers
    // drawn earlier by the panel cannot shift it. The roll of 3 pays two brawns here.
    engine.random().Seed(SeedRolling(3));
    Send("callMsg", "done");
    EXPECT_TRUE(log.Contains("获得道具"));
    EXPECT_TRUE(log.Contains("奖励2体力"));
    EXPECT_EQ(progress.Brawns(), brawns + 2);
    EXPECT_EQ(timeScale(), 1);
    Frames(1);
    ASSERT_TRUE(Shown<game::TipsPanel>());
    EXPECT_EQ(Live<game::TipsPanel>()->countText->text, "2");
    EXPECT_EQ(Live<FDPanel>(), nullptr) << "the prize does not bring the panel back";
}

TEST_F(FDPanelTest, ClosingEndsTheEventWithoutAVideo) {
    FDPanel* panel = Open();
    ASSERT_NE(EventCopy(), nullptr);
    // The close button has no size for the first five seconds, so the test waits for it to bounce
    // in before pressing it.
    RunSeconds(5.0f + panel->fadeTime + 0.1f);
    ASSERT_TRUE(panel->closeBtn->Press());
    Frames(1);
    EXPECT_EQ(EventCopy(), nullptr);
    EXPECT_EQ(timeScale(), 1);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<FDPanel>(), nullptr);
    EXPECT_EQ(Calls("ADShowVideo", "Random props"), 0);
}

}  // namespace
