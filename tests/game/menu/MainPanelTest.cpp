// The main menu: first-run gift, refill clock, host-gated buttons, background, and the menu
// scene that shows it.
#include "game/menu/MainPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "game/level/MenuScene.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::LocalDateTime;
using game::BrawnManager;
using game::MainPanel;
using game::UIManager;

// One white pixel.
const char* kPicturePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
const LocalDateTime kStart{2026, 1, 1, 9, 0, 0};

// The menu as the game reaches it: receiver, sound player, the silent output, a preference file
// of its own and a local clock that only moves when the test moves it.
class MainMenuTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
        testsupport::CreateSoundPlayer();
        clock().Set(kStart);
        Frames(1);
    }

    engine::Clock& clock() { return engine.Service<engine::Clock>(); }
    BrawnManager& store() { return BrawnManager::Instance(); }
    std::string Stamp(long long secondsFromNow) {
        return LocalDateTime::FromSeconds(clock().Now().ToSeconds() + secondsFromNow).ToText();
    }
    // A player who has had the first-run gift.
    void Returning(int stamina, long long stampSecondsAgo) {
        engine.prefs().SetInt("FirstTestValue", 1);
        store().Brawns(stamina);
        store().GetBrawnsTime(Stamp(-stampSecondsAgo));
    }
    MainPanel* Open() {
        auto* panel = UIManager::Instance().ShowPanel<MainPanel>();
        Frames(2);  // Init, then the host's answers
        return panel;
    }
    // Moves the clock and lets the refill clock look at it.
    void Advance(double seconds) {
        clock().Advance(seconds);
        Frames(1);
    }
    int Sounds() const { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("TempSounds").size()); }
    std::string LastCall() const { return CalledMethods().back(); }

    testsupport::ScratchFolder dir{"siren-menu"};
};

TEST_F(MainMenuTest, FirstStartGivesFullStaminaAndOneLevelOnlyOnce) {
    MainPanel* panel = Open();
    EXPECT_EQ(store().Brawns(), 10);
    EXPECT_EQ(store().Levels(), 1);
    EXPECT_EQ(store().Coins(), 0);
    EXPECT_EQ(engine.prefs().GetInt("TestBrawns"), 10);
    EXPECT_EQ(engine.prefs().GetInt("TestLevels"), 1);
    EXPECT_EQ(engine.prefs().GetInt("FirstTestValue"), 1);
    EXPECT_EQ(engine.prefs().GetString("TestBrawnsTime"), kStart.ToText());
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    EXPECT_EQ(panel->coins->text, "0");
    EXPECT_EQ(panel->brawns->text, "10/10");
    EXPECT_FALSE(panel->brawnsTime->gameObject()->activeSelf());

    // Spend some, come back to a fresh menu: no second gift.
    store().Brawns(3);
    store().Levels(4);
    UIManager::Instance().HidePanel<MainPanel>();
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "gone at once, no hide animation";
    RunSeconds(0.6f);
    ASSERT_EQ(UIManager::Instance().Find("MainPanel"), nullptr);
    panel = Open();
    EXPECT_EQ(store().Brawns(), 3);
    EXPECT_EQ(store().Levels(), 4);
    EXPECT_EQ(panel->brawns->text, "3/10");
    EXPECT_TRUE(panel->brawnsTime->gameObject()->activeSelf());
}

// A flag another build stored as text is unreadable as the integer it should be, but it is there:
// the gift was given, and giving it again would lock every level but the first.
TEST_F(MainMenuTest, AFirstRunFlagOfTheWrongTypeNeverGivesTheGiftAgain) {
    engine.prefs().SetString("FirstTestValue", "1");
    store().Brawns(2);
    store().Levels(3);
    engine::LogCapture log;
    MainPanel* panel = Open();
    EXPECT_EQ(store().Levels(), 3);
    EXPECT_EQ(store().Brawns(), 2);
    EXPECT_EQ(panel->brawns->text, "2/10");
    EXPECT_TRUE(log.Contains("\"FirstTestValue\"")) << testing::PrintToString(log.Lines());
}

TEST_F(MainMenuTest, RefillClockCountsUpThroughThePeriodAndRefillsOnlyPastIt) {
    Returning(9, 0);
    MainPanel* panel = Open();
    EXPECT_EQ(panel->brawnsTime->text, "0:0");
    struct Step {
        double advance;
        const char* label;
        const char* brawns;
    };
    const Step steps[] = {{1, "0:1", "9/10"}, {6, "0:7", "9/10"}, {292, "4:59", "9/10"}, {1, "5:0", "9/10"}};
    for (const auto& step : steps) {
        Advance(step.advance);
        EXPECT_EQ(panel->brawnsTime->text, step.label);
        EXPECT_EQ(panel->brawns->text, step.brawns);
    }
    const std::string refillAt = Stamp(1);
    Advance(1);
    EXPECT_EQ(panel->brawns->text, "10/10");
    EXPECT_EQ(engine.prefs().GetInt("TestBrawns"), 10);
    EXPECT_FALSE(panel->brawnsTime->gameObject()->activeSelf());
    EXPECT_EQ(store().GetBrawnsTime(), refillAt) << "a new period begins with the refill";
    EXPECT_EQ(engine.prefs().GetString("TestBrawnsTime"), refillAt);
}

TEST_F(MainMenuTest, TheRefillClockReadsTheSpanToTheFractionOfASecond) {
    Returning(9, 0);
    MainPanel* panel = Open();
    struct Case {
        long long stampAhead;  // whole seconds from now; negative: in the past
        double fraction;       // of a second past now
        const char* label;
        bool refilled;
    };
    const Case cases[] = {
        {67, 0.02, "-1:-6", false},   // 66.98 s ahead: each component cut toward zero
        {-299, 0.98, "4:59", false},
        {-300, 0.0, "5:0", false},    // exactly one period is not yet past it
        {-300, 0.02, "5:0", true},    // the first frame past it, not the next whole second
        {-599, 0.5, "9:59", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stampAhead << " s + " << c.fraction);
        clock().Set(kStart);
        store().Brawns(5);
        store().GetBrawnsTime(Stamp(c.stampAhead));
        clock().Advance(c.fraction);
        Frames(1);
        EXPECT_EQ(panel->brawnsTime->text, c.label);
        EXPECT_EQ(store().Brawns(), c.refilled ? 5 + static_cast<int>(-c.stampAhead / 300) : 5);
        // A new period begins at the current second: the stamp keeps its whole-second text.
        if (c.refilled) {
            EXPECT_EQ(engine.prefs().GetString("TestBrawnsTime"), kStart.ToText());
        }
    }
}

TEST_F(MainMenuTest, AnAbsenceIsSettledInOneStepUpToTheCap) {
    MainPanel* panel = Open();
    struct Case {
        int stamina;
        long long away;
        int expected;
    };
    const Case cases[] = {
        {4, 1800, 10},
        // More points than fit used to be dropped altogether: a longer absence never gives less.
        {4, 2100, 10},
        {0, 3000, 10},
        {0, 3300, 10},
        {0, 899, 2},
        {9, 300, 9},
        // Above the cap from a reward: the refill neither adds nor takes away.
        {12, 900, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stamina << " stamina, " << c.away << " s away");
        store().Brawns(c.stamina);
        store().GetBrawnsTime(Stamp(-c.away));
        panel->ChangeBrawn();
        Frames(1);
        EXPECT_EQ(store().Brawns(), c.expected);
        EXPECT_EQ(engine.prefs().GetInt("TestBrawns"), c.expected);
        EXPECT_EQ(panel->brawns->text, std::to_string(c.expected) + "/10");
        EXPECT_EQ(panel->brawnsTime->gameObject()->activeSelf(), c.expected < 10);
        const bool periodEnded = c.away > 300;
        EXPECT_EQ(store().GetBrawnsTime(), periodEnded ? Stamp(0) : Stamp(-c.away));
    }
}

TEST_F(MainMenuTest, AStampThatDoesNotReadStartsANewPeriodInsteadOfStoppingTheClock) {
    const char* stamps[] = {"", "1/1/2026 8:00:00 AM", "2024/05/01 10:00:00", "2026-02-30 10:00:00", "later"};
    for (const char* stamp : stamps) {
        SCOPED_TRACE(stamp);
        Returning(5, 0);
        store().GetBrawnsTime(stamp);
        log.Clear();
        MainPanel* panel = Open();
        EXPECT_TRUE(log.Contains("体力时间无法读取")) << "a warning says why the period restarted";
        EXPECT_EQ(engine.prefs().GetString("TestBrawnsTime"), Stamp(0));
        EXPECT_EQ(panel->brawnsTime->text, "0:0") << "counting from the new stamp";
        Advance(301);
        EXPECT_EQ(store().Brawns(), 6);
        UIManager::Instance().HidePanel<MainPanel>();
        RunSeconds(0.6f);
    }
}

TEST_F(MainMenuTest, AStampInTheFutureCountsNegativeAndRefillsNothingUntilCaughtUp) {
    Returning(5, -67);
    MainPanel* panel = Open();
    EXPECT_EQ(panel->brawnsTime->text, "-1:-7");
    // Only the minutes and seconds components show: hours and days ahead drop out of the label.
    struct Ahead {
        long long seconds;
        const char* label;
    };
    const Ahead aheads[] = {{7, "0:-7"}, {3725, "-2:-5"}, {86400 + 61, "-1:-1"}};
    for (const auto& ahead : aheads) {
        SCOPED_TRACE(ahead.label);
        store().GetBrawnsTime(Stamp(ahead.seconds));
        Frames(1);
        EXPECT_EQ(panel->brawnsTime->text, ahead.label);
        EXPECT_EQ(store().Brawns(), 5);
        EXPECT_EQ(store().GetBrawnsTime(), Stamp(ahead.seconds)) << "the stamp stays until the clock catches up";
    }
    store().GetBrawnsTime(Stamp(67));
    Frames(1);
    EXPECT_EQ(panel->brawnsTime->text, "-1:-7");
    Advance(67 + 300);
    EXPECT_EQ(panel->brawnsTime->text, "5:0");
    EXPECT_EQ(store().Brawns(), 5);
    Advance(1);
    EXPECT_EQ(store().Brawns(), 6);
}

TEST_F(MainMenuTest, TheChannelDecidesWhichHostButtonsShow) {
    struct Case {
        const char* channel;  // "" = the host never answers
        bool more;
        bool privacy;
    };
    // Unanswered requests stay queued on the receiver, so the silent host comes last.
    const Case cases[] = {
        {R"({"moreGames":false,"ysclBtn":true})", false, true},
        {R"({"moreGames":true,"ysclBtn":false})", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        if (*c.channel)
            host.Answer("onChannelInfo", "callChannel", c.channel);
        else
            host.Silent("onChannelInfo");
        MainPanel* panel = Open();
        EXPECT_EQ(panel->moveBtn->gameObject()->activeSelf(), c.more);
        EXPECT_EQ(panel->privacyBtn->gameObject()->activeSelf(), c.privacy);
        UIManager::Instance().HidePanel<MainPanel>();
        RunSeconds(0.6f);
    }
}

// Whatever the channel hides (the lucky wheel on oppo, the ad entries by their switches), each
// side column shows its entries one even gap apart, centred on the column: no hole where a
// hidden entry stood.
TEST_F(MainMenuTest, TheSideColumnsCloseUpOverWhatTheChannelHides) {
    const char* channels[] = {
        R"({"channelName":"vivo","showAdIcon":true,"showSideCard":true})",
        R"({"channelName":"oppo","showAdIcon":true,"showSideCard":true})",
        R"({"channelName":"oppo","showAdIcon":false,"showSideCard":false})",
    };
    for (const char* channel : channels) {
        SCOPED_TRACE(channel);
        host.Answer("onChannelInfo", "callChannel", channel);
        MainPanel* panel = Open();
        const bool wheel = std::string(channel).find("oppo") == std::string::npos;
        EXPECT_EQ(panel->turnBtn->gameObject()->activeSelf(), wheel);
        for (const char* name : {"LeftColumn", "RightColumn"}) {
            SCOPED_TRACE(name);
            engine::Transform* column = panel->transform()->Find(std::string("Form/") + name);
            ASSERT_NE(column, nullptr);
            // In the column's own units, unturned: the ad entries wobble.
            const float middle = static_cast<engine::RectTransform*>(column)->rect().Center().y;
            std::vector<std::pair<float, float>> shown;  // bottom, top of each shown entry, top down
            for (int i = 0; i < column->childCount(); ++i) {
                auto* entry = static_cast<engine::RectTransform*>(column->GetChild(i));
                if (!entry->gameObject()->activeSelf()) continue;
                const float pivot = entry->localPosition().y;
                shown.emplace_back(pivot + entry->rect().y, pivot + entry->rect().Max().y);
            }
            ASSERT_FALSE(shown.empty());
            EXPECT_NEAR((shown.front().second + shown.back().first) / 2, middle, 1) << "centred on the column";
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_NEAR(shown[i - 1].first - shown[i].second, 30, 1) << "the gap above entry " << i;
        }
        UIManager::Instance().HidePanel<MainPanel>();
        RunSeconds(0.6f);
    }
}

TEST_F(MainMenuTest, EachButtonActsAndThenClicks) {
    host.Answer("onChannelInfo", "callChannel", R"({"moreGames":true,"ysclBtn":true})");
    MainPanel* panel = Open();
    struct Case {
        engine::Ref<engine::Button> MainPanel::*button;
        const char* panel;  // opened through the panel manager, or
        const char* call;   // the host call made
    };
    const Case cases[] = {
        {&MainPanel::playOneBtn, "LevelPanel", nullptr},  {&MainPanel::privacyBtn, nullptr, "YinSiZhengCe()"},
        {&MainPanel::moveBtn, nullptr, "ADShowMoreExciting()"}, {&MainPanel::settingBtn, "SettingPanel", nullptr},
        {&MainPanel::coinsBtn, "GetCoinsPanel", nullptr}, {&MainPanel::brawnBtn, "BrawnPanel", nullptr},
        {&MainPanel::signBtn, "SignPanel", nullptr},      {&MainPanel::shopBtn, "ShopPanel", nullptr},
        {&MainPanel::turnBtn, "TurnPanel", nullptr},      {&MainPanel::packBtn, "PackPanel", nullptr},
    };
    for (const auto& c : cases) {
        engine::Button* button = (panel->*c.button).Get();
        SCOPED_TRACE(button->gameObject()->name());
        const int sounds = Sounds();
        ASSERT_TRUE(button->Press());
        if (c.panel) {
            auto* opened = UIManager::Instance().Find(c.panel);
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->gameObject()->activeSelf());
            UIManager::Instance().HidePanel(c.panel);
        } else {
            EXPECT_EQ(LastCall(), c.call);
        }
        EXPECT_EQ(Sounds(), sounds + 1);
        RunSeconds(0.6f);
    }
}

TEST_F(MainMenuTest, TheBackgroundFadesInOverTheHostPictureOrToBlack) {
    struct Case {
        const char* label;
        std::string picture;
        engine::Color shown;  // once the fade has ended
        bool logged;
    };
    const Case cases[] = {
        {"host picture", kPicturePng, engine::Color{1, 1, 1, 1}, false},
        {"nothing usable", "aGVsbG8=", engine::Color{0, 0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host.Answer("CustomizeImg", "callImgArr", "{arg}_QNV_" + c.picture);
        log.Clear();
        const size_t from = host.Calls().size();
        auto* panel = UIManager::Instance().ShowPanel<MainPanel>();
        EXPECT_EQ(panel->bgImg->color, (engine::Color{0, 0, 0, 0}));
        std::vector<std::string> calls;
        for (size_t i = from; i < host.Calls().size(); ++i)
            if (host.Calls()[i].method != "onChannelInfo")
                calls.push_back(host.Calls()[i].method + "(" + host.Calls()[i].argument + ")");
        EXPECT_EQ(calls, (std::vector<std::string>{"CustomizeImg(3)", "ADShowNative(106)"}));

        Frames(1);  // the answer
        EXPECT_EQ(panel->bgImg->currentSprite() != nullptr, c.picture == kPicturePng);
        EXPECT_EQ(log.Contains("未获得主菜单页面图片"), c.logged);
        EXPECT_LT(panel->bgImg->color.a, 0.5f) << "fading in over a second";
        // On real time, like every show: an operate event that stops the game's clock half a
        // second into the menu does not leave the background half faded.
        engine.time().timeScale = 0;
        RunSeconds(1.1f);
        EXPECT_EQ(panel->bgImg->color, c.shown);
        engine.time().timeScale = 1;
        UIManager::Instance().HidePanel<MainPanel>();
        RunSeconds(0.6f);
    }
}

TEST_F(MainMenuTest, AMenuHiddenBeforeItsPictureCameTakesItsRequestBack) {
    host.Silent("CustomizeImg");
    Open();
    UIManager::Instance().HidePanel<MainPanel>();
    RunSeconds(0.6f);
    ASSERT_EQ(UIManager::Instance().Find("MainPanel"), nullptr);
    EXPECT_TRUE(game::ClientIdeMessage::Instance()->ActionIMG.empty());

    // The next asker (a loading screen) gets its own answer.
    host.Answer("CustomizeImg", "callImgArr", std::string("{arg}_QNV_") + kPicturePng);
    std::vector<game::Picture> answers;
    game::ClientIdeSystem::Control("CustomizeImg", 2, game::PictureCallback([&](game::Picture p) { answers.push_back(p); }));
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0], nullptr);
}

TEST_F(MainMenuTest, TheMenuSceneRunsAtNormalSpeedShowsTheMenuAndTellsTheHostHalfASecondLater) {
    engine.time().timeScale = 0;
    engine.scenes().SetBuildList({"MainScene"});
    engine.scenes().LoadScene("MainScene");
    Frames(1);  // the load, at the end of the frame
    ASSERT_EQ(engine.scenes().activeScene().name, "MainScene");
    Frames(1);  // the entry's Start
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    auto* menu = UIManager::Instance().Find("MainPanel");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject()->activeSelf());

    auto operateCalls = [&] {
        int n = 0;
        for (const auto& call : host.Calls()) n += call.method == "onReqOperate";
        return n;
    };
    // Half a second of game time: a stopped clock holds the call back.
    engine.time().timeScale = 0;
    RunSeconds(1);
    EXPECT_EQ(operateCalls(), 0);
    engine.time().timeScale = 1;
    RunSeconds(0.45f);
    EXPECT_EQ(operateCalls(), 0);
    RunSeconds(0.1f);
    EXPECT_EQ(operateCalls(), 1);
    EXPECT_EQ(host.Calls().back().argument, "1");
    RunSeconds(2);
    EXPECT_EQ(operateCalls(), 1);
}

}  // namespace
