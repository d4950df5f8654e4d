// The settings panel: the all-sound switch, the channel's choices and the exit and logout ways.
#include "game/menu/SettingPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "game/host/ExitPanel.h"
#include "game/host/LogoutPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/menu/MenuPanelFixture.h"

namespace {
using game::BrawnManager;
using game::SettingPanel;
using ::testing::ElementsAre;

// Adds a reading of the sound switches to the menu fixture. Most tests script the channel answer
// first, open the panel, and hide it for 0.6 seconds when they need a fresh one.
class SettingPanelTest : public menutest::MenuPanelTest {
protected:
    // Which of the four switch halves are on screen, in field order.
    static std::vector<bool> Switches(SettingPanel* panel) {
        // Visible looks at the whole parent chain, so a half whose row is hidden reads as false
        // even if its own flag is still on.
        return {Visible(panel->musicOpenBtn.Get()), Visible(panel->musicCloseBtn.Get()),
                Visible(panel->soundOpenBtn.Get()), Visible(panel->soundCloseBtn.Get())};
    }
};

// Each pair shows one half: the open button when its stored volume is 0, otherwise the close
// button. Music 0 with sound 1 therefore gives true, false, false, true.
TEST_F(SettingPanelTest, TheSwitchesShowTheStoredVolumesAtOpening) {
    struct Case {
        float music, sound;
        std::vector<bool> shown;  // musicOpen, musicClose, soundOpen, soundClose
    };
    const Case cases[] = {
        {0, 0, {true, false, true, false}},
        {1, 1, {false, true, false, true}},
        {0, 1, {true, false, false, true}},
        {1, 0, {false, true, true, false}},
        // Only exactly 0 counts as off.
        {0.25f, 0.5f, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound);
        BrawnManager::Instance().MusicValue(c.music);
        BrawnManager::Instance().SoundValue(c.sound);
        // The mark stays put for the whole case, so the list after hiding still begins with the
        // call made at opening.
        Mark();
        auto* panel = Open<SettingPanel>();
        EXPECT_EQ(Switches(panel), c.shown);
        EXPECT_THAT(NewCalls(), ElementsAre("TestADShowNative(103)"));

        ui().HidePanel<SettingPanel>();
        // Hiding takes time. Once the panel manager has dropped the panel, the next case gets a
        // new one that reads the volumes again.
        RunSeconds(0.6f);
        EXPECT_EQ(Live<SettingPanel>(), nullptr);
        EXPECT_THAT(NewCalls(), ElementsAre("TestADShowNative(103)", "ADShowNative(106)"));
    }
}

TEST_F(SettingPanelTest, TurningSoundOffMutesTheClickThatFollowsAndOnBringsItBack) {
    auto* panel = Open<SettingPanel>();
    ASSERT_TRUE(Visible(panel->musicCloseBtn.Get()));

    ASSERT_TRUE(panel->musicCloseBtn->Press());
    // The default of -1 tells a stored 0 from a key that was never written. One press on the music
    // button has to write both volumes.
    EXPECT_EQ(prefs().GetFloat("GameMusicValue", -1), 0.0f);
    EXPECT_EQ(prefs().GetFloat("GameSoundValue", -1), 0.0f);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(Switches(panel), (std::vector<bool>{true, false, false, true}))
        << "the effects pair keeps what it showed at opening";
    // The click is still created when the sound is off; it just plays at volume 0, so the count is
    // 1 and not 0.
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(Clicks()[0]->volume, 0.0f);

    RunSeconds(1.1f);  // the silent click is gone
    // Each click lives for a second, so after the 1.1 seconds above Clicks() holds nothing but the
    // sound of this press.
    ASSERT_TRUE(panel->musicOpenBtn->Press());
    EXPECT_EQ(prefs().GetFloat("GameMusicValue"), 1.0f);
    EXPECT_EQ(prefs().GetFloat("GameSoundValue"), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // Turning the sound on ends with both pairs on their close half. The effects pair already
    // showed it, since turning off had left that pair alone.
    EXPECT_EQ(Switches(panel), (std::vector<bool>{false, true, false, true}));
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(Clicks()[0]->volume, 1.0f);
}

TEST_F(SettingPanelTest, TheChannelChoosesLogoutTheEmailLineAndTheSoundSwitches) {
    struct Case {
        const char* channel;
        game::Language language;
        bool logout, mail, switches;
        const char* emailText;
    };
    // A flag missing from the answer counts as false, as the first two cases show. The three oppo
    // names lose the sound rows whatever else they offer, and an answer without a channel name
    // keeps them. The last case hides the e-mail line, yet its text is filled in all the same.
    const Case cases[] = {
        {R"({"channelName":"oppo_rpk"})", game::Language::English, false, false, false, "Email:"},
        {R"({"channelName":"oppo"})", game::Language::English, false, false, false, "Email:"},
        {R"({"channelName":"oppo_o_rpk","showLogout":true})", game::Language::English, true, false, false, "Email:"},
        {R"({"channelName":"vivo_rpk","showMail":true,"mail":"help@siren.games"})", game::Language::English,
         false, true, true, "Email:help@siren.games"},
        {R"({"channelName":"huawei","showMail":true,"mail":"help@siren.games"})", game::Language::Chinese,
         false, true, true, "客服邮箱:help@siren.games"},
        {R"({"showLogout":true,"showMail":false,"mail":"unused@siren.games"})", game::Language::English,
         true, false, true, "Email:unused@siren.games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Both the answer and the language have to be in place before the panel opens, because the
        // rows and the text are read right after.
        host.Answer("onChannelInfo", "callChannel", c.channel);
        game::LanguageManager::mLanguage() = c.language;
        auto* panel = Open<SettingPanel>();

        EXPECT_EQ(Visible(panel->logoutBtn.Get()), c.logout);
        EXPECT_EQ(Visible(panel->email.Get()), c.mail);
        EXPECT_EQ(panel->email->text, c.emailText);
        const std::vector<bool> switches = Switches(panel);
        // With the rows on screen each of the two pairs shows one half, which makes 2; without
        // them no half is visible.
        EXPECT_EQ(std::count(switches.begin(), switches.end(), true), c.switches ? 2 : 0);

        ui().HidePanel<SettingPanel>();
        RunSeconds(0.6f);
    }
}

// What the channel leaves out closes up: the rows still offered move up in their order and the
// window loses the height of what went; a full channel leaves the template's layout as it is.
TEST_F(SettingPanelTest, RowsTheChannelLeavesOutLeaveNoHole) {
    host.Answer("onChannelInfo", "callChannel", R"({"showLogout":true,"showMail":true,"mail":"a@b.c"})");
    auto* panel = Open<SettingPanel>();
    auto y = [](auto* button) { return button->gameObject()->rectTransform()->anchoredPosition.y; };
    // The row is the button's parent, and the lambda below finds the window two levels above the
    // exit button. Moving these buttons in the template breaks both lookups.
    auto* soundRow = panel->musicOpenBtn->gameObject()->transform()->parent()->gameObject()->rectTransform();
    auto height = [](SettingPanel* p) {
        return p->exitBtn->gameObject()->transform()->parent()->parent()->gameObject()->rectTransform()->sizeDelta.y;
    };
    // Copied as plain numbers because the panel and its row are destroyed by the hide that
    // follows.
    const float fullHeight = height(panel), soundY = soundRow->anchoredPosition.y;
    const float exitY = y(panel->exitBtn.Get()), logoutY = y(panel->logoutBtn.Get());
    ui().HidePanel<SettingPanel>();
    RunSeconds(0.6f);

    // The oppo channels have no sound rows; this one offers no logout and no e-mail line either.
    host.Answer("onChannelInfo", "callChannel", R"({"channelName":"oppo"})");
    panel = Open<SettingPanel>();
    const float emailHeight = panel->email->gameObject()->rectTransform()->sizeDelta.y;
    // The window loses the sound-to-exit step, the exit-to-logout step and the e-mail line. For
    // example, with the rows at 100, 0 and -100, a line of 40 and a window of 600, the height
    // becomes 600 - 100 - 100 - 40 = 360. Positions count from the window's middle, so the exit
    // button then belongs at -20: 180 + 20 equals the sound row's old 300 - 100 below the top
    // edge.
    EXPECT_FLOAT_EQ(height(panel), fullHeight - (soundY - exitY) - (exitY - logoutY) - emailHeight);
    // The exit button is as far below the header as the sound row was.
    EXPECT_FLOAT_EQ(height(panel) / 2 - y(panel->exitBtn.Get()), fullHeight / 2 - soundY);
    ui().HidePanel<SettingPanel>();
    RunSeconds(0.6f);

    // Back on a full channel, everything is where the template put it.
    host.Answer("onChannelInfo", "callChannel", R"({"showLogout":true,"showMail":true,"mail":"a@b.c"})");
    // The closed-up layout must not carry over from one opening to the next.
    panel = Open<SettingPanel>();
    EXPECT_FLOAT_EQ(height(panel), fullHeight);
    EXPECT_FLOAT_EQ(y(panel->exitBtn.Get()), exitY);
    EXPECT_FLOAT_EQ(y(panel->logoutBtn.Get()), logoutY);
}

// A channel that never answers must not block the panel: logout and e-mail stay hidden, the text
// is just its label, and both sound pairs are on screen.
TEST_F(SettingPanelTest, WithoutAChannelAnswerTheTemplateDecides) {
    host.Silent("onChannelInfo");
    auto* panel = Open<SettingPanel>();
    EXPECT_FALSE(Visible(panel->logoutBtn.Get()));
    EXPECT_FALSE(Visible(panel->email.Get()));
    EXPECT_EQ(panel->email->text, "Email:");
    EXPECT_TRUE(Visible(panel->musicCloseBtn.Get()));
    EXPECT_TRUE(Visible(panel->soundCloseBtn.Get()));
}

// With showExit false the exit button asks the host to quit; with true it opens the game's own
// ExitPanel.
TEST_F(SettingPanelTest, ExitAsksOrQuitsAsTheChannelSaysAndLogoutOpensItsConfirmation) {
    host.Answer("onChannelInfo", "callChannel", R"({"showExit":false,"showLogout":true})");
    auto* panel = Open<SettingPanel>();
    Mark();
    ASSERT_TRUE(panel->exitBtn->Press());
    // The decision hangs on the channel's answer, so frames have to run before the calls are read.
    Frames(2);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowQuit()"));
    EXPECT_EQ(Clicks().size(), 1u);

    // The settings panel stays open while the answer changes. The next press can open ExitPanel
    // only if the channel's answer is taken in again after opening.
    host.Answer("onChannelInfo", "callChannel", R"({"showExit":true,"showLogout":true})");
    RunSeconds(0.6f);
    Mark();
    ASSERT_TRUE(panel->exitBtn->Press());
    RunSeconds(0.5f);
    EXPECT_TRUE(Shown<game::ExitPanel>());
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)"));
    ui().HidePanel<game::ExitPanel>();
    RunSeconds(0.6f);

    // A new mark keeps whatever the closing ExitPanel sent out of the logout check.
    Mark();
    ASSERT_TRUE(panel->logoutBtn->Press());
    RunSeconds(0.5f);
    EXPECT_TRUE(Shown<game::LogoutPanel>());
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)"));
    EXPECT_TRUE(Shown<SettingPanel>()) << "the confirmations open over the settings";
}

TEST_F(SettingPanelTest, CloseHidesThePanelWithAClick) {
    auto* panel = Open<SettingPanel>();
    ASSERT_TRUE(panel->closeBtn->Press());
    // Counted straight after the press, before the running time can end the click.
    EXPECT_EQ(Clicks().size(), 1u);
    RunSeconds(0.6f);
    EXPECT_EQ(Live<SettingPanel>(), nullptr);
}

}  // namespace
