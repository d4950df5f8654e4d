// Lucky bag rain: the opening view, twenty seconds of falling bags, the video after enough taps,
// and every way the event ends.
#include "game/host/FDYPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "game/host/RainAnime.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/host/OperateFixture.h"

namespace {
using game::BrawnManager;
using game::FDYPanel;
using game::RainAnime;

class FDYPanelTest : public operatetest::OperateTest {
protected:
    FDYPanel* Open() {
        CreateOperate();
        Send("callAcceptOperate", "Lucky bag rain");
        Frames(2);
        return Live<FDYPanel>();
    }
    // Opens the event and starts the rain with the start button.
    RainAnime* StartRain() {
        // A non-fatal check is used because ASSERT cannot appear in a function that returns a
        // value.
        FDYPanel* panel = Open();
        EXPECT_TRUE(panel->openBtn->Press());
        Frames(1);
        return panel->rainAnime.Get();
    }
    // Bags on screen: every FDBtn copy under the panel manager's canvas.
    int BagsOnScreen() {
        // Each comparison adds 0 or 1. Bags already marked for destruction are left out, as they
        // can still be listed under the canvas until the engine removes them.
        int n = 0;
        for (auto* child : ui().canvasTrans->children())
            n += child->gameObject()->name() == "FDBtn" && !child->gameObject()->IsDestroying();
        return n;
    }
    // A reference to a landed bag is empty, so the first check stops before the component lookup.
    // A failure ends only this helper, not the calling test.
    static void TapBag(const engine::Ref<engine::GameObject>& bag) {
        ASSERT_TRUE(bag);
        ASSERT_TRUE(bag->GetComponent<engine::Button>()->Press());
    }
    engine::GameObject* EventCopy() { return engine::GameObject::FindWithTag("FDY"); }
};

TEST_F(FDYPanelTest, OpeningShowsTheSwingingBagAndEitherButtonStartsTheRain) {
    for (const char* which : {"openBtn", "formBtn"}) {
        SCOPED_TRACE(which);
        FDYPanel* panel = Open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(timeScale(), 0);
        EXPECT_TRUE(panel->OpenForm->activeSelf());
        EXPECT_FALSE(panel->FDYForm->activeSelf());
        EXPECT_TRUE(panel->fdItem->activeSelf());
        EXPECT_GE(panel->btnMax, 3);
        EXPECT_LE(panel->btnMax, 7);
        RunSeconds(0.5f);
        // The bag has finished popping in although the time scale is 0, so this animation does not
        // depend on game time.
        EXPECT_NEAR(panel->fdItem->transform()->GetChild(0)->localScale().x, 1, 1e-4);
        EXPECT_EQ(BagsOnScreen(), 0) << "no rain before the player asks for it";

        engine::Button* start = std::string(which) == "openBtn" ? panel->openBtn.Get() : panel->formBtn.Get();
        ASSERT_TRUE(start->Press());
        Frames(1);
        EXPECT_FALSE(panel->OpenForm->activeSelf());
        EXPECT_TRUE(panel->FDYForm->activeSelf());
        // The first bag and the first countdown step come with the start itself, so after one
        // frame there is already one bag and the text reads 19, not 20.
        EXPECT_EQ(BagsOnScreen(), 1);
        EXPECT_EQ(panel->rainAnime->timeText->text, "19");

        // Hiding the panel and waiting for it to go gives the second button a fresh opening view
        // instead of rain that is already running.
        ui().HidePanel<FDYPanel>();
        RunSeconds(0.6f);
        ASSERT_EQ(Live<FDYPanel>(), nullptr);
    }
}

TEST_F(FDYPanelTest, BagsComeFromTheStartPointsInTurnAndFallDiagonallyForOneToFourSeconds) {
    RainAnime* rain = StartRain();
    RunSeconds(3.9f);
    // Bags are created at 0, 0.4, 0.8 and so on up to 3.6 s, which makes ten. The next one is due
    // at 4.0 s, after this wait has ended.
    ASSERT_EQ(rain->buttons.size(), 10u) << "one bag every 0.4 s";
    const auto& starts = rain->italicPostions;
    // Landed bags stay in the list as empty references. That keeps each index equal to the bag's
    // creation number, which the start-point calculation below relies on.
    for (std::size_t i = 0; i < rain->buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& bag = rain->buttons[i];
        if (!bag) continue;  // landed already
        const engine::Vec3 scale = bag->transform()->localScale();
        EXPECT_GE(scale.x, 0.8f);
        EXPECT_LE(scale.x, 1.2f);
        EXPECT_EQ(scale.y, scale.x);
        EXPECT_EQ(scale.z, 0);
        EXPECT_EQ(bag->transform()->parent(), ui().canvasTrans.Get());
        // Every bag moves along the diagonal through its start point.
        const engine::Vec3 start = starts[i % starts.size()]->position();
        const engine::Vec3 now = bag->transform()->position();
        // Both coordinates must have dropped by the same amount: a bag from (500, 900) that is now
        // at (300, 700) has moved 200 on each axis.
        EXPECT_NEAR(start.x - now.x, start.y - now.y, 0.5f);
        EXPECT_LE(now.x, start.x + 0.01f);
    }
    // DownLine holds the target of the newest bag only. That is the tenth, index 9, whose target
    // lies 1400 left of and 1400 below its start.
    const engine::Vec3 last = starts[9 % starts.size()]->position();
    EXPECT_NEAR(rain->DownLine.x, last.x - 1400, 0.01f);
    EXPECT_NEAR(rain->DownLine.y, last.y - 1400, 0.01f);
    EXPECT_EQ(rain->DownLine.z, 0);

    // Watch a fresh batch from birth to landing.
    std::vector<std::pair<engine::Ref<engine::GameObject>, double>> born;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const std::size_t before = rain->buttons.size();
        Frames(1);
        // A longer list means a bag was born in this frame. Its time of birth is taken from the
        // unscaled clock, because game time stands still during the event.
        if (rain->buttons.size() > before && born.size() < 8)
            born.push_back({rain->buttons.back(), engine.time().unscaledTime});
        for (auto& [bag, at] : born) {
            // A negative time marks a bag as checked, so its fall is measured once, in the first
            // frame where its reference is empty. The margin of 0.05 s is about three frames.
            if (at < 0 || bag) continue;
            const double fell = engine.time().unscaledTime - at;
            EXPECT_GE(fell, 1.0 - 0.05);
            EXPECT_LE(fell, 4.0 + 0.05);
            at = -1;
        }
    }
    ASSERT_EQ(born.size(), 8u);
    for (auto& [bag, at] : born) EXPECT_LT(at, 0) << "every bag lands within four seconds";
    EXPECT_EQ(timeScale(), 0);
}

TEST_F(FDYPanelTest, TheRainCountsDownTwentySecondsThenClosesTheEvent) {
    RainAnime* rain = StartRain();
    std::vector<std::string> shown{rain->timeText->text};
    // Starts at 1 because the first bag already exists when StartRain returns. Later bags are
    // added through the growth of the list, which landed ones do not shrink.
    int created = 1;
    std::size_t lastCount = rain->buttons.size();
    // This is 1190 frames, about 19.8 s at 60 frames per second, so the loop ends just before the
    // twenty seconds are up and the last text, 0, can still be read.
    for (int frame = 0; frame < 60 * 19 + 50; ++frame) {
        Frames(1);
        if (!rain) break;
        if (rain->timeText->text != shown.back()) shown.push_back(rain->timeText->text);
        created += static_cast<int>(rain->buttons.size() - lastCount);
        lastCount = rain->buttons.size();
    }
    ASSERT_TRUE(rain);
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "19");
    EXPECT_EQ(shown.back(), "0");
    // A range is used because each wait ends on a whole frame. If 0.4 s takes 25 frames instead of
    // 24, 1190 frames bring 47 more bags, 48 with the first.
    EXPECT_GE(created, 47);
    EXPECT_LE(created, 49);
    EXPECT_FALSE(log.Contains("红包雨结束"));

    // Takes the total to just over twenty seconds, so the end of the rain has to fall within this
    // short wait.
    RunSeconds(0.25f);
    EXPECT_TRUE(log.Contains("红包雨结束"));
    EXPECT_EQ(BagsOnScreen(), 0);
    EXPECT_EQ(EventCopy(), nullptr);
    EXPECT_EQ(timeScale(), 1);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<FDYPanel>(), nullptr);
    EXPECT_EQ(Calls("ADShowVideo", "Lucky bag rain"), 0);
}

TEST_F(FDYPanelTest, EnoughTappedBagsAskForTheVideoAndEndTheRainBeforeTheAnswer) {
    RainAnime* rain = StartRain();
    FDYPanel* panel = Live<FDYPanel>();
    panel->btnMax = 3;
    for (int tapped = 1; tapped <= 3; ++tapped) {
        // Waits for one bag interval so that the last entry is a new bag each time. It cannot have
        // landed yet, as a fall lasts at least a second.
        RunSeconds(0.4f);
        TapBag(rain->buttons.back());
        Frames(1);
        // The log must show the running count after every tap, so the three passes expect 1, 2 and
        // 3.
        EXPECT_TRUE(log.Contains("福袋雨:" + std::to_string(tapped % 3 == 0 ? 3 : tapped)));
    }
    EXPECT_EQ(Calls("onVibrateShort", ""), 3);
    EXPECT_EQ(Calls("ADShowVideo", "Lucky bag rain"), 1);
    EXPECT_EQ(Calls("TestADShowVideo", "Lucky bag rain"), 0);
    // The counter is reset as soon as the video is requested, before any answer is known.
    EXPECT_EQ(panel->btnNum, 0);
    EXPECT_EQ(BagsOnScreen(), 0);
    EXPECT_EQ(EventCopy(), nullptr);
    EXPECT_EQ(timeScale(), 1);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<FDYPanel>(), nullptr);

    auto& progress = BrawnManager::Instance();
    const int coins = progress.Coins();
    // The seed is set after the panel has gone and right before the answer, so the next roll is
    // the prize. A roll of 4 pays 300 coins, measured against the balance read just above.
    engine.random().Seed(SeedRolling(4));
    Send("callMsg", "done");
    EXPECT_TRUE(log.Contains("获得道具"));
    EXPECT_EQ(progress.Coins(), coins + 300);
    Frames(1);
    ASSERT_TRUE(Shown<game::TipsPanel>());
    EXPECT_EQ(Live<game::TipsPanel>()->countText->text, "300");
    EXPECT_EQ(Live<FDYPanel>(), nullptr);
}

TEST_F(FDYPanelTest, ASkippedVideoPaysNothing) {
    RainAnime* rain = StartRain();
    Live<FDYPanel>()->btnMax = 3;
    for (int i = 0; i < 3; ++i) {
        RunSeconds(0.4f);
        TapBag(rain->buttons.back());
        Frames(1);
    }
    // Both balances are read after the video request and before the failure, so any change between
    // them and the checks below would come from the skipped video.
    const int coins = BrawnManager::Instance().Coins();
    const int brawns = BrawnManager::Instance().Brawns();
    Send("callFail", "closed");
    Frames(2);
    EXPECT_EQ(BrawnManager::Instance().Coins(), coins);
    EXPECT_EQ(BrawnManager::Instance().Brawns(), brawns);
    EXPECT_EQ(Live<game::TipsPanel>(), nullptr);
}

TEST_F(FDYPanelTest, ClosingEarlyEndsTheRainAndLeavesNoBagBehind) {
    RainAnime* rain = StartRain();
    FDYPanel* panel = Live<FDYPanel>();
    RunSeconds(5.0f + panel->fadeTime + 0.1f);
    ASSERT_GT(BagsOnScreen(), 0);
    // Holds the newest bag, which still has most of its fall ahead. If it is gone one frame later,
    // closing removed it and it did not simply land.
    engine::Ref<engine::GameObject> straggler = rain->buttons.back();
    ASSERT_TRUE(panel->closeBtn->Press());
    Frames(1);
    EXPECT_EQ(EventCopy(), nullptr);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(BagsOnScreen(), 0);
    EXPECT_FALSE(straggler);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<FDYPanel>(), nullptr);
    // Two seconds cover five bag intervals, so a rain loop that had survived the closing would
    // have put new bags on the canvas by now.
    RunSeconds(2);
    EXPECT_EQ(BagsOnScreen(), 0) << "no bag falls over the menu after the event";
    EXPECT_EQ(Live<FDYPanel>(), nullptr);
    EXPECT_EQ(Calls("ADShowVideo", "Lucky bag rain"), 0);
}

}  // namespace
