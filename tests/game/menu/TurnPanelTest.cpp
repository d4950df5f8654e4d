// The lucky wheel: where it stops, what each segment pays, paid spins and the five-spin series.
#include "game/menu/TurnPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/menu/GetCoinsPanel.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/menu/MenuPanelFixture.h"

namespace {
using game::BrawnManager;
using game::TurnPanel;
using ::testing::ElementsAre;

// Opens the wheel on top of the menu fixture with stamina at 10. The helpers read the wheel's
// angle and the buttons, and play a spin through to its notice, which must be confirmed before the
// buttons unlock.
class TurnPanelTest : public menutest::MenuPanelTest {
protected:
    void SetUp() override {
        MenuPanelTest::SetUp();
        BrawnManager::Instance().Brawns(10);
        panel = Open<TurnPanel>();
    }

    float WheelAngle() const { return panel->turnTable->transform()->eulerAngles().z; }
    void SetWheelAngle(float degrees) { panel->turnTable->transform()->SetLocalEulerAngles({0, 0, degrees}); }
    // Degrees from `expected` to the wheel's angle, the short way round.
    float AngleOff(float expected) const {
        // Adding 540 before the remainder and taking 180 off after it maps the difference into
        // -180 to 180. At 350 with 10 expected, 880 leaves 160, which gives -20, so the wheel is
        // 20 degrees off and not 340.
        float off = std::fmod(WheelAngle() - expected + 540.0f, 360.0f) - 180.0f;
        return std::fabs(off);
    }
    std::vector<bool> Interactable() const {
        return {panel->adDrawBtn->interactable, panel->coinDrawBtn->interactable, panel->closeBtn->interactable};
    }
    bool NoticeUp() { return Shown<game::TipsPanel>(); }
    // The spin's 4 s and a little more, for the notice to pop in.
    void Spin() { RunSeconds(4.4f); }
    // Reads the amount before pressing, because the press starts the hide, and returns once the
    // 0.6 s hide is over. With no notice up it returns a text that matches no amount, so a
    // comparison fails instead of a null panel being used.
    std::string ConfirmNotice() {
        auto* tips = Live<game::TipsPanel>();
        if (!tips) return "no notice";
        std::string amount = tips->countText->text;
        tips->getBtn->Press();
        RunSeconds(0.6f);
        return amount;
    }
    int Coins() { return BrawnManager::Instance().Coins(); }
    int Brawns() { return BrawnManager::Instance().Brawns(); }

    TurnPanel* panel = nullptr;
};

TEST_F(TurnPanelTest, EverySegmentStopsUnderThePointerAndPaysItsPrize) {
    struct Segment {
        float stop;
        int coins, stamina;
        const char* log;
    };
    // Stops lie 45 degrees apart, at 45 * (id - 1), so segment 4 stops at 135. Odd ids pay coins
    // and even ids pay stamina, with the other amount left at 0.
    const std::map<int, Segment> segments = {
        {1, {0, 100, 0, "奖励100金币"}}, {2, {45, 0, 1, "奖励1体力"}},   {3, {90, 200, 0, "奖励200金币"}},
        {4, {135, 0, 2, "奖励2体力"}},   {5, {180, 300, 0, "奖励300金币"}}, {6, {225, 0, 3, "奖励3体力"}},
        {7, {270, 400, 0, "奖励400金币"}},
    };
    std::map<int, int> seen;
    // Spins until all seven segments have come up. The limit of 200 ends the loop if one never
    // does, and the size check after the loop then fails.
    for (int spin = 0; seen.size() < segments.size() && spin < 200; ++spin) {
        // Resets the balance for every spin, so the price can always be paid and the expected sum
        // starts from a fixed number. Segment 3 must leave 100000 - 500 + 200 = 99700.
        BrawnManager::Instance().Coins(100000);
        // Stamina is not reset between spins and climbs past 10, so the check compares against the
        // value just before this spin.
        const int stamina = Brawns();
        // The start differs from spin to spin, and the half degree keeps it off every stop. Spin 5
        // gives 415 % 360 + 0.5 = 55.5.
        SetWheelAngle(static_cast<float>((spin * 83) % 360) + 0.5f);  // whatever the wheel stood at
        log.Clear();
        panel->PlayTurn();
        Spin();

        const int id = panel->dwId;
        SCOPED_TRACE(testing::Message() << "segment " << id << ", spin " << spin);
        ASSERT_TRUE(segments.contains(id));
        const Segment& s = segments.at(id);
        ++seen[id];
        EXPECT_LT(AngleOff(s.stop), 0.01f);
        EXPECT_EQ(Coins(), 100000 - 500 + s.coins);
        EXPECT_EQ(Brawns(), stamina + s.stamina) << "no cap at the maximum";
        EXPECT_TRUE(log.Contains("奖牌ID:" + std::to_string(id)));
        EXPECT_TRUE(log.Contains(s.log));
        // One of the two amounts is 0, so their sum is the number on the notice. Confirming also
        // closes it, which readies the panel for the next pass.
        EXPECT_EQ(ConfirmNotice(), std::to_string(s.coins + s.stamina));
    }
    EXPECT_EQ(seen.size(), segments.size());
}

TEST_F(TurnPanelTest, ASpinTurnsClockwiseForFourSecondsEasingInAndOut) {
    SetWheelAngle(30);
    // The same draws the spin is about to make, so the whole turn is known beforehand.
    engine::Random preview = engine.random();
    // The copy must be drawn from in the spin's own order, turns first and segment second, or the
    // prediction will not match. Drawing from the copy leaves the engine's generator where it was.
    const int turns = preview.RangeInclusive(4, 5);
    const int id = preview.RangeInclusive(1, 7);
    // The full turns, one more turn less the segment's stop, and the 30 degrees the wheel starts
    // at. With 4 turns and segment 3 this is 1440 + 360 - 90 + 30 = 1740; going clockwise from 30
    // ends at -1710, which is the same angle as 90.
    const float whole = turns * 360.0f + 360.0f - 45.0f * (id - 1) + 30.0f;
    auto inOutCubic = [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; };

    BrawnManager::Instance().Coins(500);
    panel->PlayTurn();
    ASSERT_EQ(panel->dwId, id);

    // Turned so far, summed frame by frame: a frame turns the wheel by far less than half a turn.
    float turned = 0, last = WheelAngle();
    // The turn lasts 240 frames, so frame 60 is a quarter of the time but 4 * 0.25^3 = 0.0625 of
    // the way, and frame 180 is at 0.9375. Frames 246 and 300 lie past the end and show that the
    // wheel has stopped.
    const struct {
        int frame;
        float share;
    } checkpoints[] = {{60, inOutCubic(0.25f)}, {120, 0.5f}, {180, inOutCubic(0.75f)}, {234, inOutCubic(0.975f)},
                       {246, 1.0f}, {300, 1.0f}};
    int frame = 0;
    for (const auto& checkpoint : checkpoints) {
        for (; frame < checkpoint.frame; ++frame) {
            Frames(1);
            // Takes the signed short way between two frames, so crossing zero does not count as a
            // jump: from 5 to 355 adds -10, not 350. Clockwise therefore sums up as negative.
            turned += std::fmod(WheelAngle() - last + 540.0f, 360.0f) - 180.0f;
            last = WheelAngle();
        }
        SCOPED_TRACE(testing::Message() << "after " << checkpoint.frame << " frames");
        // One frame of slack at the fastest point of the turn.
        EXPECT_NEAR(turned, -whole * checkpoint.share, 16.0f);
    }
    EXPECT_LT(AngleOff(45.0f * (id - 1)), 0.01f);
}

TEST_F(TurnPanelTest, SegmentEightIsNeverDrawnAndTheOthersEquallyOften) {
    std::map<int, int> draws;
    for (int i = 0; i < 7000; ++i) {
        // Draws without spinning, so 7000 draws need no game time. An equal share is 1000 per
        // segment, with a standard deviation of about 29, so the bounds of 850 and 1150 leave some
        // five deviations on either side.
        panel->PlayDraw();
        ++draws[panel->dwId];
    }
    // The map is sorted by id, so its first and last keys are the smallest and largest segments
    // drawn.
    EXPECT_EQ(draws.begin()->first, 1);
    EXPECT_EQ(draws.rbegin()->first, 7);
    for (auto [id, count] : draws) {
        SCOPED_TRACE(id);
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST_F(TurnPanelTest, APaidSpinNeedsThePriceAndLocksTheButtonsUntilTheNoticeIsConfirmed) {
    EXPECT_EQ(panel->price->text, "X500");
    // One coin short of the price: the press must lead to the coin offer, take nothing and start
    // no spin.
    BrawnManager::Instance().Coins(499);
    ASSERT_TRUE(panel->coinDrawBtn->Press());
    RunSeconds(0.5f);
    EXPECT_TRUE(Shown<game::GetCoinsPanel>());
    EXPECT_EQ(Coins(), 499);
    EXPECT_EQ(panel->sequence, nullptr);
    ui().HidePanel<game::GetCoinsPanel>();
    RunSeconds(0.6f);

    BrawnManager::Instance().Coins(500);
    ASSERT_TRUE(panel->coinDrawBtn->Press());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(ui().GetPanel<game::MainPanel>()->coins->text, "0") << "at once, before the wheel stops";
    EXPECT_EQ(Interactable(), (std::vector<bool>{false, false, false}));
    Spin();
    EXPECT_TRUE(NoticeUp());
    // The wheel has stopped but the buttons stay locked. Confirming the notice is what releases
    // them.
    EXPECT_EQ(Interactable(), (std::vector<bool>{false, false, false}));
    ConfirmNotice();
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(panel->Drawflag);
    EXPECT_EQ(ui().GetPanel<game::MainPanel>()->coins->text, std::to_string(Coins()));
    EXPECT_EQ(ui().GetPanel<game::MainPanel>()->brawns->text, std::to_string(Brawns()) + "/10");

    // Longer than a whole spin, so a second one started by mistake would have brought up its
    // notice by now.
    RunSeconds(5);
    EXPECT_FALSE(NoticeUp()) << "a single spin stays single";
}

TEST_F(TurnPanelTest, OneVideoRunsFiveFreeSpinsEachAfterThePreviousNotice) {
    host.Answer("TestADShowVideo", "callMsg", "done");
    BrawnManager::Instance().Coins(0);
    Mark();
    ASSERT_TRUE(panel->adDrawBtn->Press());
    // The host's answer arrives with the next frame, and that answer is what starts the series.
    Frames(1);
    EXPECT_THAT(NewCalls(), ElementsAre("TestADShowVideo(Draws)"));
    ASSERT_TRUE(panel->isFiveDraw);

    // Running totals to compare with the store at the end: no coins, and the stamina of 10 from
    // SetUp.
    int coins = 0, stamina = 10;
    for (int spin = 1; spin <= 5; ++spin) {
        SCOPED_TRACE(spin);
        Spin();
        ASSERT_TRUE(NoticeUp());
        // The series waits for the player: the wheel stands still under the notice.
        const float stoppedAt = WheelAngle();
        RunSeconds(3);
        EXPECT_EQ(WheelAngle(), stoppedAt);
        EXPECT_TRUE(NoticeUp());
        EXPECT_FALSE(log.Contains("结束抽奖"));

        // Must be read before the notice is confirmed, because confirming leads to the next spin,
        // which draws a new id.
        const bool paysCoins = panel->dwId % 2 == 1;
        const int amount = std::stoi(ConfirmNotice());
        (paysCoins ? coins : stamina) += amount;
    }
    EXPECT_TRUE(log.Contains("结束抽奖"));
    EXPECT_FALSE(panel->Drawflag);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true}));
    RunSeconds(5);
    EXPECT_FALSE(NoticeUp()) << "five and no more";
    EXPECT_EQ(Coins(), coins) << "the series costs nothing";
    EXPECT_EQ(Brawns(), stamina);

    // A paid spin afterwards is a single one again.
    BrawnManager::Instance().Coins(500);
    panel->PlayTurn();
    Spin();
    ConfirmNotice();
    RunSeconds(5);
    EXPECT_FALSE(NoticeUp());
    EXPECT_EQ(host.Calls().back().method, "ADShowNative");
}

TEST_F(TurnPanelTest, AFailedVideoSaysSoInTheGamesLanguageAndSpinsNothing) {
    host.Answer("TestADShowVideo", "callFail", "skipped");
    const std::pair<game::Language, const char*> notices[] = {
        {game::Language::English, "ADShowAlert(Lottery failed!)"},
        {game::Language::Chinese, "ADShowAlert(抽奖失败!)"},
    };
    for (auto [language, notice] : notices) {
        SCOPED_TRACE(notice);
        game::LanguageManager::mLanguage() = language;
        // Marks again for each language, so the exact list below holds just this round's request
        // and its alert.
        Mark();
        panel->AdPlayTurn();
        Frames(1);
        RunSeconds(5);
        EXPECT_THAT(NewCalls(), ElementsAre("TestADShowVideo(Draws)", notice));
        EXPECT_EQ(panel->sequence, nullptr);
        EXPECT_FALSE(NoticeUp());
    }
}

TEST_F(TurnPanelTest, ThePlacementsOfShowingAndHiding) {
    // SetUp already opened the wheel. Hiding it before the mark keeps its calls out of the list,
    // which then holds one show and one hide.
    ui().HidePanel<TurnPanel>();
    RunSeconds(0.6f);
    Mark();
    Open<TurnPanel>();
    ui().HidePanel<TurnPanel>();
    RunSeconds(0.6f);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(108)", "ADShowNative(106)"));
    EXPECT_EQ(Live<TurnPanel>(), nullptr);
}

}  // namespace
