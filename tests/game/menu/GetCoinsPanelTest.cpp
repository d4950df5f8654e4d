// The free-coins panel and its twin, the free-stamina panel.
#include "game/menu/GetCoinsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Preferences.h"
#include "game/host/LanguageManager.h"
#include "game/menu/BrawnPanel.h"
#include "game/menu/MainPanel.h"
#include "game/menu/ShopPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/progress/SaveFailureNotice.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::BrawnManager;
using game::UIManager;

// What differs between the two panels, so that one set of tests can run on both. The balance is a
// function rather than a number because it is read again after each reward.
struct Twin {
    const char* panel;
    const char* video;  // the host call the free button makes
    std::function<int()> balance;
    int reward;
    const char* success;
    const char* failure;
    const char* successCn;
    const char* failureCn;
    // Both button functions cast down without a check, so they may only be given the panel that
    // this entry names.
    std::function<engine::Button*(game::BasePanel*)> freeBtn;
    std::function<engine::Button*(game::BasePanel*)> noBtn;
    // Named in test listings by its panel, not by its bytes.
    friend void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.panel; }
};

const Twin kTwins[] = {
    {"GetCoinsPanel", "TestADShowVideo(Coins)", [] { return BrawnManager::Instance().Coins(); }, 2000,
     "ADShowAlert(Congratulations on successfully get 2000 coins!)", "ADShowAlert(Failed to collect coins!)",
     "ADShowAlert(恭喜成功领取2000金币!)", "ADShowAlert(领取金币失败!)",
     [](game::BasePanel* p) { return static_cast<game::GetCoinsPanel*>(p)->freeBtn.Get(); },
     [](game::BasePanel* p) { return static_cast<game::GetCoinsPanel*>(p)->noBtn.Get(); }},
    {"BrawnPanel", "TestADShowVideo(Brawns)", [] { return BrawnManager::Instance().Brawns(); }, 10,
     "ADShowAlert(Congratulations on successfully get 10 brawns!)", "ADShowAlert(Failed to collect brawns!)",
     "ADShowAlert(恭喜成功领取10体力!)", "ADShowAlert(领取体力失败!)",
     [](game::BasePanel* p) { return static_cast<game::BrawnPanel*>(p)->freeBtn.Get(); },
     [](game::BasePanel* p) { return static_cast<game::BrawnPanel*>(p)->noBtn.Get(); }},
};

// Base for the tests that run on both panels and for those that name a panel themselves.
class RewardTest : public hosttest::HostTest {
protected:
    // The store in the scratch folder comes first, so the stamina written below lands there.
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        CreateReceiver();
        testsupport::CreateSoundPlayer();
        // Called with an argument Brawns sets the balance, without one it reads it. Coins are not
        // set here, so tests on both panels measure from the balance they find.
        BrawnManager::Instance().Brawns(0);
        Frames(1);
    }

    testsupport::ScratchFolder dir{"siren-reward"};
};

// Each TEST_P below runs once per entry of kTwins; the panel is opened by name, which is why it is
// handled as a BasePanel.
class FreeRewardTest : public RewardTest, public testing::WithParamInterface<Twin> {
protected:
    game::BasePanel* Open() {
        game::BasePanel* panel = UIManager::Instance().ShowPanel(GetParam().panel);
        RunSeconds(0.5f);
        return panel;
    }
    void Close() {
        UIManager::Instance().HidePanel(GetParam().panel);
        RunSeconds(0.6f);
    }
    // A closed panel may be gone from the manager or still be there but inactive; both count as
    // not shown.
    bool Shown() {
        auto* panel = UIManager::Instance().Find(GetParam().panel);
        return panel && panel->gameObject()->activeSelf();
    }
    // The host calls made since `from`, video and alert ones only.
    std::vector<std::string> RewardCalls(size_t from) const {
        // The start index is the length of the log before the press, so earlier calls drop out.
        // Other methods are skipped, which lets the tests compare the whole list, order included.
        // A call with the argument Coins is written as "TestADShowVideo(Coins)".
        std::vector<std::string> calls;
        for (size_t i = from; i < host.Calls().size(); ++i) {
            const auto& call = host.Calls()[i];
            if (call.method == "TestADShowVideo" || call.method == "ADShowAlert")
                calls.push_back(call.method + "(" + call.argument + ")");
        }
        return calls;
    }
    // Counts only the sound objects alive at this moment. They go away with time, so compare two
    // counts without running frames in between.
    int Sounds() const { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("TempSounds").size()); }
};

TEST_P(FreeRewardTest, EveryFinishedVideoPaysAgainAndClosesThePanel) {
    const Twin& twin = GetParam();
    // Set once for both rounds: the host gives this answer to each video request.
    host.Answer("TestADShowVideo", "callMsg", "done");
    const int start = twin.balance();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        game::BasePanel* panel = Open();
        const size_t from = host.Calls().size();
        const int sounds = Sounds();
        ASSERT_TRUE(twin.freeBtn(panel)->Press());
        EXPECT_EQ(Sounds(), sounds + 1);
        Frames(1);  // the host's answer

        // The start was read before the loop, so the second round expects two rewards: 4000 coins
        // or 20 stamina above it.
        EXPECT_EQ(twin.balance(), start + round * twin.reward);
        EXPECT_EQ(RewardCalls(from), (std::vector<std::string>{twin.video, twin.success}));
        // The reward has already been written to the store, not just kept in memory.
        EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
        RunSeconds(0.6f);
        EXPECT_FALSE(Shown());
    }
}

TEST_P(FreeRewardTest, AFailedVideoSaysSoAndLeavesThePanelOpen) {
    const Twin& twin = GetParam();
    host.Answer("TestADShowVideo", "callFail", "skipped");
    game::BasePanel* panel = Open();
    const int start = twin.balance();
    const size_t from = host.Calls().size();

    ASSERT_TRUE(twin.freeBtn(panel)->Press());
    Frames(1);
    // As long as a paid reward takes to close the panel, so a panel still up after this is really
    // staying.
    RunSeconds(0.6f);

    EXPECT_EQ(twin.balance(), start);
    EXPECT_EQ(RewardCalls(from), (std::vector<std::string>{twin.video, twin.failure}));
    EXPECT_TRUE(Shown());
}

TEST_P(FreeRewardTest, AVideoThatEndsAfterThePanelWasClosedStillPays) {
    const Twin& twin = GetParam();
    // With no answer from the host, the panel can be closed while the video is still out; the test
    // sends the result by hand later.
    host.Silent("TestADShowVideo");
    game::BasePanel* panel = Open();
    const int start = twin.balance();
    ASSERT_TRUE(twin.freeBtn(panel)->Press());
    ASSERT_TRUE(twin.noBtn(panel)->Press());
    RunSeconds(0.6f);
    ASSERT_EQ(UIManager::Instance().Find(twin.panel), nullptr);

    // The panel no longer exists here, so the payment and its notice cannot depend on it.
    Send("callMsg", "done");

    EXPECT_EQ(twin.balance(), start + twin.reward);
    EXPECT_EQ(host.Calls().back().method + "(" + host.Calls().back().argument + ")", twin.success);
    // The late reward must not bring the panel back.
    EXPECT_EQ(UIManager::Instance().Find(twin.panel), nullptr);
}

TEST_P(FreeRewardTest, NoticesFollowTheGamesLanguage) {
    const Twin& twin = GetParam();
    struct Case {
        game::Language language;
        const char* failure;
        const char* success;
    };
    for (Case c : {Case{game::Language::Chinese, twin.failureCn, twin.successCn},
                   Case{game::Language::English, twin.failure, twin.success}}) {
        SCOPED_TRACE(c.success);
        // Set before the panel opens. The setting is shared, and the last case leaves it at
        // English.
        game::LanguageManager::mLanguage() = c.language;
        game::BasePanel* panel = Open();
        const size_t from = host.Calls().size();
        host.Answer("TestADShowVideo", "callFail", "skipped");
        ASSERT_TRUE(twin.freeBtn(panel)->Press());
        Frames(1);
        host.Answer("TestADShowVideo", "callMsg", "done");
        // The same panel is pressed again, which works because a failed video leaves it open. The
        // success then closes it, so the next language starts with a new one.
        ASSERT_TRUE(twin.freeBtn(panel)->Press());
        Frames(1);
        RunSeconds(0.6f);

        EXPECT_EQ(RewardCalls(from), (std::vector<std::string>{twin.video, c.failure, twin.video, c.success}));
    }
}

// A disk that refuses the save: the reward is still paid for this session and its notice still
// goes out, and then, once for the whole session, the player learns that progress is not kept.
TEST_P(FreeRewardTest, ASaveThatFailsIsToldOnceAfterTheRewardsOwnNotice) {
    const Twin& twin = GetParam();
    // The result is dropped: the call is there to have the service in place before the first save
    // fails.
    engine.Service<game::SaveFailureNotice>();
    host.Answer("TestADShowVideo", "callMsg", "done");
    // SQLite writes its rollback journal to a file named after the database with "-journal" added.
    // A folder of that name keeps the file from being created, so the commit fails.
    fs::create_directory(dir / "prefs.sqlite-journal");  // no journal, no commit
    const int start = twin.balance();
    const size_t from = host.Calls().size();
    const std::string notice = std::string("ADShowAlert(") + game::SaveFailureNotice::kEnglish + ")";

    for (int round = 1; round <= 2; ++round) {
        // The second round can open the panel anew because a paid reward closes it even when the
        // save fails.
        ASSERT_TRUE(twin.freeBtn(Open())->Press());
        Frames(1);
        RunSeconds(0.6f);
        EXPECT_EQ(twin.balance(), start + round * twin.reward);
    }
    // Three calls from the first round and two from the second: the warning follows the first
    // reward's notice and is not repeated.
    EXPECT_EQ(RewardCalls(from), (std::vector<std::string>{twin.video, twin.success, notice, twin.video, twin.success}));
    // The rewards stay in memory as unsaved changes.
    EXPECT_TRUE(engine.prefs().HasUnsavedChanges());
}

TEST_P(FreeRewardTest, NoThanksClosesWithoutAVideo) {
    const Twin& twin = GetParam();
    game::BasePanel* panel = Open();
    EXPECT_EQ(CalledMethods().back(), "ADShowNative(101)");
    const int sounds = Sounds();

    ASSERT_TRUE(twin.noBtn(panel)->Press());

    EXPECT_EQ(Sounds(), sounds + 1);
    // Read before any time passes, so the call comes from the press itself and not from the end of
    // the closing.
    EXPECT_EQ(CalledMethods().back(), "ADShowNative(106)");
    RunSeconds(0.6f);
    EXPECT_EQ(UIManager::Instance().Find(twin.panel), nullptr);
    // Counting from 0 takes in the opening too: neither a video nor an alert at any point.
    EXPECT_TRUE(RewardCalls(0).empty());
}

// Test names must be unique and made of letters, digits or underscores, which the panel names are.
INSTANTIATE_TEST_SUITE_P(Twins, FreeRewardTest, testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.panel); });

// The labels the reward shows up in: the main menu's, and the shop's for coins.
TEST_F(RewardTest, CoinsRefreshTheMenuAndTheShopStaminaGoesPastTheMaximum) {
    host.Answer("TestADShowVideo", "callMsg", "done");
    BrawnManager::Instance().Coins(40);
    BrawnManager::Instance().Brawns(5);
    auto& ui = UIManager::Instance();

    // The reward is asked for directly, without the button; 40 + 2000 gives the 2040 expected on
    // both labels.
    ui.ShowPanel<game::GetCoinsPanel>()->GetCoins();
    Frames(1);
    EXPECT_EQ(ui.GetPanel<game::MainPanel>()->coins->text, "2040");
    EXPECT_EQ(ui.GetPanel<game::ShopPanel>()->coins->text, "2040");
    EXPECT_FALSE(ui.GetPanel<game::ShopPanel>()->gameObject()->activeSelf()) << "made hidden, not shown";

    // 5 + 10 gives 15, and the label sets it against the maximum of 10. The reward is not cut to
    // fit.
    ui.ShowPanel<game::BrawnPanel>()->GetBrawn();
    Frames(1);
    EXPECT_EQ(BrawnManager::Instance().Brawns(), 15);
    EXPECT_EQ(ui.GetPanel<game::MainPanel>()->brawns->text, "15/10");
    EXPECT_FALSE(ui.GetPanel<game::MainPanel>()->brawnsTime->gameObject()->activeSelf());
}

TEST_F(RewardTest, AStaminaVideoFillsUpFromEmptyAndFromHalfWay) {
    host.Answer("TestADShowVideo", "callMsg", "done");
    auto& ui = UIManager::Instance();
    // From 0 the reward lands exactly on the maximum, from 5 it goes past it; the refill countdown
    // must be hidden in both cases.
    const std::pair<int, const char*> cases[] = {{0, "10/10"}, {5, "15/10"}};
    for (auto [before, label] : cases) {
        SCOPED_TRACE(label);
        BrawnManager::Instance().Brawns(before);
        ui.ShowPanel<game::BrawnPanel>()->GetBrawn();
        Frames(1);
        // Gives the panel time to close, so the next case opens a new one.
        RunSeconds(0.6f);

        EXPECT_EQ(ui.GetPanel<game::MainPanel>()->brawns->text, label);
        EXPECT_FALSE(ui.GetPanel<game::MainPanel>()->brawnsTime->gameObject()->activeSelf()) << "no refill at or above 10";
        EXPECT_EQ(ui.Find("BrawnPanel"), nullptr);
    }
}

}  // namespace
