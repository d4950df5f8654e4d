/*
 * Runs the static AdShow calls against a scripted host and compares what reaches the host with the
 * expected method and argument. Set-up marks how many calls have been made, and each test looks
 * only at those after the mark. Calls that depend on the channel have their reply scripted first
 * and run their action a frame later, when the answer arrives. The remaining tests cover the text
 * picked by language, a host failure passed on to the caller, and the day count between two dates.
 */
#include "game/host/AdShow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/host/HostActivity.h"
#include "game/host/HostBridge.h"
#include "game/host/LanguageManager.h"
#include "tests/game/host/HostFixture.h"

namespace {

using game::AdShow;
using ::testing::ElementsAre;

// Keeps the calls made by the set-up apart from the ones a test makes. The mark can be moved
// forward within a test to look at one call at a time.
class AdShowTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        CreateReceiver();
        Frames(1);
        host.Silent("onChannelInfo");
        // Taken last, because creating the receiver already calls the host with onReady, and that
        // must not show up in NewCalls.
        before = host.Calls().size();
    }

    // The host calls made since the set-up, as "method(argument)".
    std::vector<std::string> NewCalls() const {
        // Copied into a local so that both iterators come from the same list. The mark counts
        // entries of host.Calls(), so this relies on CalledMethods listing one entry per call in
        // the same order.
        auto all = CalledMethods();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    void AnswerChannel(const std::string& json) {
        host.Answer("onChannelInfo", "callChannel", json);
    }

    // Index of the first host call that belongs to the test.
    size_t before = 0;
};

TEST_F(AdShowTest, EveryPlacementAndServiceIsOneFixedHostCall) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the listed calls take no argument and return
        // nothing.
        void (*call)();
        const char* expected;
    };
    // AdWin and AdLost go through TestADShowNative, while the other numbered placements use
    // ADShowNative. The numbers are part of the agreement with the host, so a changed one must
    // fail here.
    const Case cases[] = {
        {"AdCom", AdShow::AdCom, "ADShowNative(101)"},
        {"AdLoad", AdShow::AdLoad, "ADShowNative(102)"},
        {"AdLoadEnd", AdShow::AdLoadEnd, "ADShowNative(144)"},
        {"AdWin", AdShow::AdWin, "TestADShowNative(103)"},
        {"AdLost", AdShow::AdLost, "TestADShowNative(104)"},
        {"AdLevelChoose", AdShow::AdLevelChoose, "ADShowNative(105)"},
        {"AdHome", AdShow::AdHome, "ADShowNative(106)"},
        {"AdOther", AdShow::AdOther, "ADShowNative(107)"},
        {"AdInGame", AdShow::AdInGame, "ADShowNative(108)"},
        {"AdInGamePause", AdShow::AdInGamePause, "ADShowNative(109)"},
        {"AdStartToGame", AdShow::AdStartToGame, "ADShowNative(110)"},
        {"AdQuit", AdShow::AdQuit, "ADShowQuit()"},
        {"AdLogout", AdShow::AdLogout, "onLogout()"},
        {"AdYscl", AdShow::AdYscl, "YinSiZhengCe()"},
        {"AdMore", AdShow::AdMore, "ADShowMoreExciting()"},
        {"AdSideBar", AdShow::AdSideBar, "onShowSideCardView()"},
        {"AdVibLong", AdShow::AdVibLong, "onVibrateLong()"},
        {"AdVibShort", AdShow::AdVibShort, "onVibrateShort()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves the mark so that each row sees its own call alone. ElementsAre then also fails if
        // a row makes a second call.
        before = host.Calls().size();
        c.call();
        EXPECT_THAT(NewCalls(), ElementsAre(c.expected));
    }
}

TEST_F(AdShowTest, PauseSendsTheCommonPlacementFirstThenTheInterstitial) {
    // AdPause has its own test because it makes two calls, and their order matters.
    AdShow::AdPause();
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)", "TestADInterstitial()"));
}

TEST_F(AdShowTest, AFailedHostCallReachesThePanelThatFiredIt) {
    // Without an activity the bridge cannot make the call. The error has to come out of AdHome
    // itself and not be swallowed on the way.
    engine.Service<game::HostBridge>().activity = nullptr;
    EXPECT_THROW(AdShow::AdHome(), engine::HostCallError);
}

TEST_F(AdShowTest, AlertsAndTextsFollowTheGamesLanguage) {
    // The language is read at each call, so switching it halfway changes the next text. Only the
    // two alerts appear among the host calls, which also shows that AdFanYi sends nothing.
    game::LanguageManager::mLanguage() = game::Language::Chinese;
    EXPECT_EQ(AdShow::AdFanYi("金币不足", "Not enough coins"), "金币不足");
    AdShow::AdAlert("领取成功", "Received");
    game::LanguageManager::mLanguage() = game::Language::English;
    EXPECT_EQ(AdShow::AdFanYi("金币不足", "Not enough coins"), "Not enough coins");
    AdShow::AdAlert("领取成功", "Received");
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowAlert(领取成功)", "ADShowAlert(Received)"));
}

TEST_F(AdShowTest, QuitFromRunsOneOfItsActionsWhenTheChannelAnswers) {
    struct Case {
        const char* channel;
        const char* ran;
    };
    // A true showExit runs the first action and a false one runs the second, never both.
    for (Case c : {Case{R"({"showExit": true})", "confirm"}, Case{R"({"showExit": false})", "quit"}}) {
        SCOPED_TRACE(c.channel);
        AnswerChannel(c.channel);
        std::vector<std::string> ran;
        // The lambdas hold ran by reference, so the answer must be delivered by the frame below
        // before ran goes out of scope.
        AdShow::AdQuitFrom([&] { ran.push_back("confirm"); }, [&] { ran.push_back("quit"); });
        EXPECT_TRUE(ran.empty()) << "waits for the answer";
        Frames(1);
        EXPECT_THAT(ran, ElementsAre(c.ran));
    }

    // An absent action is skipped.
    AnswerChannel(R"({"showExit": true})");
    AdShow::AdQuitFrom(nullptr, [] { FAIL() << "not the exit action"; });
    Frames(1);
    EXPECT_EQ(Failures(), 0);
}

TEST_F(AdShowTest, IsOppoActsOnlyOnThePlainOppoChannel) {
    struct Case {
        const char* channel;
        bool acts;
    };
    for (Case c : {Case{"oppo", true}, Case{"oppo_rpk", false}, Case{"vivo", false}}) {
        SCOPED_TRACE(c.channel);
        // For oppo this builds {"channelName": "oppo"}.
        AnswerChannel(std::string(R"({"channelName": ")") + c.channel + "\"}");
        // Cleared on each pass, so a name logged earlier cannot satisfy the check below, which
        // expects the channel to be logged even when nothing acts.
        log.Clear();
        bool acted = false;
        AdShow::AdIsOppo([&] { acted = true; });
        Frames(1);
        EXPECT_EQ(acted, c.acts);
        EXPECT_TRUE(log.Contains(c.channel));
    }
}

TEST_F(AdShowTest, DayDifferenceCountsCalendarDatesAndLogsThem) {
    struct Case {
        engine::LocalDateTime start, end;
        int days;
        const char* line;
    };
    // Only the dates count. Two minutes across midnight make 1, nearly a whole day within one date
    // makes 0, and an earlier end gives a negative number. The last row passes 29 February 2024
    // and so makes 2. The logged line puts the end date before the start date.
    const Case cases[] = {
        {{2026, 1, 1, 23, 59, 0}, {2026, 1, 2, 0, 1, 0}, 1, "2026-01-02-2026-01-01=1"},
        {{2026, 1, 2, 0, 1, 0}, {2026, 1, 2, 23, 59, 59}, 0, "2026-01-02-2026-01-02=0"},
        {{2026, 3, 5, 8, 0, 0}, {2026, 3, 2, 22, 0, 0}, -3, "2026-03-02-2026-03-05=-3"},
        {{2025, 12, 31, 12, 0, 0}, {2026, 1, 1, 12, 0, 0}, 1, "2026-01-01-2025-12-31=1"},
        {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2, "2024-03-01-2024-02-28=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        EXPECT_EQ(AdShow::AdDayDiff(c.start, c.end), c.days);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

}  // namespace
