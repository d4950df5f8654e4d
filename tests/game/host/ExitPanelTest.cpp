// The three host-action panels: exit confirmation, logout confirmation and side card offer.
#include "game/host/ExitPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "game/host/LogoutPanel.h"
#include "game/host/SidebarPanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::UIManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The receiver, the sound player and the panel canvas, as the menu scene has them.
class HostPanelTest : public hosttest::HostTest {
protected:
    // The store and the silenced audio are set up before the receiver and sound player exist. The
    // closing frame lets the new objects run their start-up code before a test begins.
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        CreateReceiver();
        testsupport::CreateSoundPlayerWithMusic();
        Frames(1);
    }

    // The host calls made from now on, as "method(argument)", without the channel requests.
    void Mark() { before = host.Calls().size(); }
    // Turns each call since the last Mark into one string: "ADShowNative" with "101" gives
    // "ADShowNative(101)", and an empty argument gives "ADShowQuit()". Channel requests are
    // skipped so that a test can require an exact list without counting how often a panel asks for
    // the channel.
    std::vector<std::string> NewCalls() const {
        std::vector<std::string> out;
        for (size_t i = before; i < host.Calls().size(); ++i)
            if (host.Calls()[i].method != "onChannelInfo")
                out.push_back(host.Calls()[i].method + "(" + host.Calls()[i].argument + ")");
        return out;
    }
    // Counts the tagged objects that exist now, which may include some from earlier presses. Tests
    // therefore compare it with a value taken just before a press.
    int Clicks() const { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag(game::BKMusic::kTempTag).size()); }
    template <class P>
    bool Registered() {
        // Looks the panel up without creating it, unlike GetPanel. Being registered says nothing
        // about being visible, so a test that cares about visibility checks the active state as
        // well.
        return UIManager::Instance().Find(UIManager::KeyOf<P>()) != nullptr;
    }

    testsupport::ScratchFolder dir{"siren-hostpanel"};
    // Index of the first host call that NewCalls reports. At 0, before any Mark, it would include
    // the calls made during set-up.
    size_t before = 0;
};

TEST_F(HostPanelTest, WhereTheChannelAsksNoConfirmationOpeningTheExitPanelQuits) {
    // The scripted answer must be in place before the panel is shown, because showing it is what
    // asks for the channel.
    host.Answer("onChannelInfo", "callChannel", R"({"showExit":false})");
    Mark();
    UIManager::Instance().ShowPanel<game::ExitPanel>();
    Frames(2);
    // The exact list also proves that no ADShowNative(101) goes out first when the game quits
    // without asking.
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowQuit()"));
    RunSeconds(0.6f);
    EXPECT_FALSE(Registered<game::ExitPanel>());
}

TEST_F(HostPanelTest, WhereTheChannelAsksForConfirmationThePanelFadesInAfterTheInterstitial) {
    host.Answer("onChannelInfo", "callChannel", R"({"showExit":true})");
    Mark();
    auto* panel = UIManager::Instance().ShowPanel<game::ExitPanel>();
    EXPECT_EQ(panel->panelCanvasGroup->alpha, 0.0f) << "unseen until the channel has answered";
    // No frame has run since the show, so the answer has not been handled yet. Quitting or asking
    // this early would mean the panel did not wait for it.
    EXPECT_THAT(NewCalls(), IsEmpty());
    Frames(1);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)"));
    RunSeconds(0.4f);
    EXPECT_NEAR(panel->panelCanvasGroup->alpha, 1.0f, 1e-4f);

    int clicks = Clicks();
    ASSERT_TRUE(panel->noBtn->Press());
    EXPECT_EQ(Clicks(), clicks + 1);
    RunSeconds(0.6f);
    EXPECT_FALSE(Registered<game::ExitPanel>());
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)")) << "no means stay";

    // The second showing sends its own ADShowNative(101). Mark comes after the fade-in, so the
    // list checked for the yes button holds nothing but the quit.
    panel = UIManager::Instance().ShowPanel<game::ExitPanel>();
    RunSeconds(0.5f);
    Mark();
    clicks = Clicks();
    ASSERT_TRUE(panel->yesBtn->Press());
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowQuit()"));
    EXPECT_EQ(Clicks(), clicks + 1);
    RunSeconds(0.6f);
    EXPECT_FALSE(Registered<game::ExitPanel>());
}

// The settings panel gets the exit panel (created hidden) and runs its show itself.
TEST_F(HostPanelTest, AnExitPanelGotHiddenAndShownDirectlyAsksOrQuitsLikeAShownOne) {
    struct Case {
        const char* channel;
        std::vector<std::string> calls;
        bool visible;
    };
    const Case cases[] = {
        {R"({"showExit":true})", {"ADShowNative(101)"}, true},
        {R"({"showExit":false})", {"ADShowQuit()"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        host.Answer("onChannelInfo", "callChannel", c.channel);
        auto* panel = UIManager::Instance().GetPanel<game::ExitPanel>();
        ASSERT_FALSE(panel->gameObject()->activeSelf());
        // Mark has to come before ShowPanel, since the calls under test follow from that showing.
        Mark();
        panel->ShowPanel();
        RunSeconds(0.4f);
        EXPECT_EQ(NewCalls(), c.calls);
        // The registration test comes first on purpose: in the quitting case the panel may already
        // be destroyed, and the short circuit then keeps the pointer from being followed.
        EXPECT_EQ(Registered<game::ExitPanel>() && panel->gameObject()->activeInHierarchy(), c.visible);
        if (c.visible) {
            EXPECT_NEAR(panel->panelCanvasGroup->alpha, 1.0f, 1e-4f);
            // Pressing no also clears the way for the next row, which needs a newly created,
            // hidden panel from GetPanel.
            ASSERT_TRUE(panel->noBtn->Press()) << "its buttons are wired at its first showing";
        }
        RunSeconds(0.6f);
        EXPECT_FALSE(Registered<game::ExitPanel>());
    }
}

TEST_F(HostPanelTest, AnExitAskedAgainWhileTheLastNoStillFadesOutIsAskedAgain) {
    host.Answer("onChannelInfo", "callChannel", R"({"showExit":true})");
    auto* panel = UIManager::Instance().GetPanel<game::ExitPanel>();
    panel->ShowPanel();
    RunSeconds(0.4f);
    ASSERT_TRUE(panel->noBtn->Press());
    RunSeconds(0.2f);
    // Getting the same pointer back shows that the fading panel is reused, so the next call
    // restarts a panel whose removal is already under way.
    ASSERT_EQ(UIManager::Instance().GetPanel<game::ExitPanel>(), panel) << "still fading out";
    panel->ShowPanel();
    // One second is well past the 0.6 s in which a hidden panel disappears elsewhere in these
    // tests. If the old fade-out were still running, it would have removed the panel by now.
    RunSeconds(1.0f);
    ASSERT_TRUE(Registered<game::ExitPanel>());
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_NEAR(panel->panelCanvasGroup->alpha, 1.0f, 1e-4f);
}

TEST_F(HostPanelTest, TheExitPanelIsNotReachedOnceItIsGone) {
    // The host stays silent, so the panel's channel request is still open when the panel is
    // destroyed.
    host.Silent("onChannelInfo");
    UIManager::Instance().ShowPanel<game::ExitPanel>();
    Frames(1);
    UIManager::Instance().HidePanel<game::ExitPanel>();
    RunSeconds(0.6f);
    ASSERT_FALSE(Registered<game::ExitPanel>());
    Mark();
    // Answers for a panel that no longer exists. Several are sent so that more than one open
    // request would be reached, and none may touch the destroyed panel or call the host.
    for (int i = 0; i < 3; ++i) Send("callChannel", R"({"showExit":true})");
    EXPECT_THAT(NewCalls(), IsEmpty());
    EXPECT_EQ(Failures(), 0);
}

TEST_F(HostPanelTest, TheLogoutPanelHandsTheLogoutToTheHost) {
    Mark();
    auto* panel = UIManager::Instance().ShowPanel<game::LogoutPanel>();
    Frames(1);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)"));
    RunSeconds(0.4f);

    Mark();
    int clicks = Clicks();
    ASSERT_TRUE(panel->yesBtn->Press());
    EXPECT_THAT(NewCalls(), ElementsAre("onLogout()"));
    // The yes button hands over the logout but leaves the panel usable, so no can still be
    // pressed. The expected list grows because there is no new Mark between the two presses.
    ASSERT_TRUE(panel->noBtn->Press());
    EXPECT_THAT(NewCalls(), ElementsAre("onLogout()", "ADShowNative(106)"));
    EXPECT_EQ(Clicks(), clicks + 2);
    RunSeconds(0.6f);
    EXPECT_FALSE(Registered<game::LogoutPanel>());
}

TEST_F(HostPanelTest, TheSideCardPanelOpensTheHostsSideCardOnlyOnOk) {
    struct Case {
        const char* button;
        std::vector<std::string> calls;
    };
    // Both rows contain ADShowNative(108), so the only difference between the buttons is the call
    // that opens the side card.
    const Case cases[] = {
        {"okBtm", {"ADShowNative(108)", "onShowSideCardView()"}},
        {"closeBtn", {"ADShowNative(108)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Mark();
        auto* panel = UIManager::Instance().ShowPanel<game::SidebarPanel>();
        RunSeconds(0.4f);
        // The name is turned into a string before comparing, because == on two C strings would
        // compare addresses. The reference picks the panel's own button member.
        auto& button = std::string(c.button) == "okBtm" ? panel->okBtm : panel->closeBtn;
        ASSERT_TRUE(button->Press());
        EXPECT_EQ(NewCalls(), c.calls);
        RunSeconds(0.6f);
        EXPECT_FALSE(Registered<game::SidebarPanel>());
    }
}

}  // namespace
