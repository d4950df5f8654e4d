// Which event the host's answer starts, and the prize table both events pay from.
#include "game/host/KOperateFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "game/host/FDPanel.h"
#include "game/host/FDYPanel.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/host/OperateFixture.h"

namespace {
using game::BrawnManager;
using game::FDPanel;
using game::FDYPanel;

class KOperateFunctionTest : public operatetest::OperateTest {};

// Runs the whole life of an event for each type: message, tagged copy, open panel with time
// stopped, hidden panel, and time running again.
TEST_F(KOperateFunctionTest, EachEventBuildsItsTaggedCopyUnderTheReceiverWhichOpensItsPanel) {
    struct Case {
        const char* type;
        const char* log;
        const char* tag;
        bool rain;
    };
    const Case cases[] = {{"Random props", "随机道具事件处理", "FD", false},
                          {"Lucky bag rain", "福袋雨事件处理", "FDY", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each pass has its own receiver and destroys it at the end, so the child counts below
        // start from zero.
        auto* operate = CreateOperate();
        Frames(1);
        Send("callAcceptOperate", c.type);
        EXPECT_TRUE(log.Contains(std::string("接收到类型") + c.type + ",请求显示"));
        EXPECT_TRUE(log.Contains(c.log));
        // Send has already run one frame, so the copy must exist in the frame that delivers the
        // message. Its panel and the stopped time are checked one frame later.
        ASSERT_EQ(operate->transform()->childCount(), 1);
        engine::GameObject* copy = operate->transform()->GetChild(0)->gameObject();
        EXPECT_EQ(copy->tag(), c.tag);
        EXPECT_TRUE(copy->activeInHierarchy());
        Frames(1);
        EXPECT_EQ(Shown<FDYPanel>(), c.rain);
        EXPECT_EQ(Shown<FDPanel>(), !c.rain);
        EXPECT_EQ(timeScale(), 0);

        // Hiding the panel takes the copy with it and lets the game run again.
        if (c.rain)
            ui().HidePanel<FDYPanel>();
        else
            ui().HidePanel<FDPanel>();
        Frames(1);
        EXPECT_EQ(operate->transform()->childCount(), 0);
        EXPECT_EQ(timeScale(), 1);
        // The copy is gone a frame after hiding, while the panels themselves are given 0.6 seconds
        // to disappear.
        RunSeconds(0.6f);
        EXPECT_EQ(Live<FDPanel>(), nullptr);
        EXPECT_EQ(Live<FDYPanel>(), nullptr);
        engine::Destroy(operate->gameObject());
        Frames(1);
        // Leaves the next case with only its own log lines to match.
        log.Clear();
    }
}

TEST_F(KOperateFunctionTest, AnyOtherTypeIsOnlyLogged) {
    auto* operate = CreateOperate();
    Frames(1);
    // Types are matched exactly. The list tries an empty string, a different case, a trailing
    // space, a mere beginning of a valid type, and the tag of a copy, which is not a type.
    for (const char* type : {"", "random props", "Lucky bag rain ", "Random", "FD"}) {
        SCOPED_TRACE(type);
        Send("callAcceptOperate", type);
        Frames(2);
        EXPECT_TRUE(log.Contains(std::string("接收到类型") + type + ",请求显示"));
        EXPECT_EQ(operate->transform()->childCount(), 0);
        EXPECT_EQ(Live<FDPanel>(), nullptr);
        EXPECT_EQ(Live<FDYPanel>(), nullptr);
        EXPECT_EQ(timeScale(), 1);
    }
    // Both events log a line ending in these characters, so one check rules out either. The log is
    // not cleared in the loop, so it covers all the types tried.
    EXPECT_FALSE(log.Contains("事件处理"));
}

TEST_F(KOperateFunctionTest, AnEventWithoutATemplateCreatesNothing) {
    auto* operate = CreateOperate();
    // One event gets an empty path and the other a path that leads to no template. Both still log
    // that they are handled, but no copy and no panel may follow.
    operate->RP.clear();
    operate->LBR = "UI/Operate/NoSuchEvent";
    Frames(1);
    Send("callAcceptOperate", "Random props");
    Send("callAcceptOperate", "Lucky bag rain");
    Frames(2);
    EXPECT_TRUE(log.Contains("随机道具事件处理"));
    EXPECT_TRUE(log.Contains("福袋雨事件处理"));
    EXPECT_EQ(operate->transform()->childCount(), 0);
    EXPECT_EQ(Live<FDPanel>(), nullptr);
    EXPECT_EQ(Live<FDYPanel>(), nullptr);
}

TEST_F(KOperateFunctionTest, WithoutAReceiverInTheScenesTheAnswerHasNoEffect) {
    auto* operate = CreateOperate();
    Frames(1);
    engine::Destroy(operate->gameObject());
    Frames(1);
    Send("callAcceptOperate", "Random props");
    Frames(2);
    // The missing line shows that the type never reached a handler, unlike an unknown type, which
    // is logged.
    EXPECT_FALSE(log.Contains("接收到类型"));
    EXPECT_EQ(Live<FDPanel>(), nullptr);
}

TEST_F(KOperateFunctionTest, EveryPrizeRowCanComeUpAndPaysWhatItsLogLineSays) {
    // Maps the text in the log line to kind and amount, where kind 1 is coins and kind 2 is
    // stamina. No key is contained in another, so a line can match one row at most.
    const std::map<std::string, std::pair<int, int>> rows = {
        {"奖励100金币", {1, 100}}, {"奖励1体力", {2, 1}}, {"奖励200金币", {1, 200}},
        {"奖励2体力", {2, 2}},     {"奖励300金币", {1, 300}}, {"奖励3体力", {2, 3}}};
    auto& progress = BrawnManager::Instance();
    std::set<std::string> seen;
    // The loop ends as soon as all rows have been seen, and 200 only bounds it. If the six rows
    // are equally likely, the chance of missing one in 200 rolls is about one in 10 to the power
    // of 15.
    for (int roll = 0; roll < 200 && seen.size() < rows.size(); ++roll) {
        const int coins = progress.Coins();
        const int brawns = progress.Brawns();
        log.Clear();
        game::OperatePrize prize = game::GrantOperatePrize(engine);
        // With the log cleared before each grant, this single line must belong to the roll just
        // made.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines().front();
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return line.find(r.first) != std::string::npos; });
        ASSERT_NE(row, rows.end()) << line;
        seen.insert(row->first);
        const auto [kind, amount] = row->second;
        EXPECT_EQ(prize.kind, kind);
        EXPECT_EQ(prize.amount, amount);
        // The other balance has to stay as it was: the row for 200 coins must add 200 coins and 0
        // stamina.
        EXPECT_EQ(progress.Coins() - coins, kind == 1 ? amount : 0);
        EXPECT_EQ(progress.Brawns() - brawns, kind == 2 ? amount : 0);
    }
    EXPECT_EQ(seen.size(), rows.size());
}

TEST_F(KOperateFunctionTest, ThePrizeIsNotCappedByTheStaminaMaximum) {
    auto& progress = BrawnManager::Instance();
    // Starts at the maximum, so any cap would show. The seed is chosen to roll the row of 3
    // stamina, which must end at the maximum plus 3.
    progress.Brawns(progress.BrawnsMax);
    engine.random().Seed(SeedRolling(5));
    game::GrantOperatePrize(engine);
    EXPECT_EQ(progress.Brawns(), progress.BrawnsMax + 3);
}

TEST_F(KOperateFunctionTest, TheNoticeShowsThePrizeAndItsConfirmationRefreshesTheMenu) {
    auto* menu = ui().ShowPanel<game::MainPanel>();
    Frames(2);
    auto& progress = BrawnManager::Instance();
    // The balances change behind the menu's back, and the check below confirms that its text is
    // now out of date. Only then can the button press be shown to refresh it.
    progress.AddBrawns(2);
    progress.AddCoins(300);
    EXPECT_NE(menu->brawns->text, std::to_string(progress.Brawns()) + "/10");

    game::ShowOperatePrize({2, 2});
    Frames(1);
    ASSERT_TRUE(Shown<game::TipsPanel>());
    auto* tips = Live<game::TipsPanel>();
    EXPECT_EQ(tips->countText->text, "2");
    RunSeconds(0.5f);
    ASSERT_TRUE(tips->getBtn->Press());
    EXPECT_EQ(menu->brawns->text, std::to_string(progress.Brawns()) + "/10");
    EXPECT_EQ(menu->coins->text, std::to_string(progress.Coins()));
}

}  // namespace
