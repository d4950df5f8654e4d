/*
 * Runs the gift pack panel against a scripted host and checks what a claim leaves behind. A test
 * first tells the host how to answer the video request, then claims the pack and runs a frame so
 * that the answer arrives. A callMsg answer pays coins and brawn, stores the claim flag and opens
 * the notice, while callFail leads to an alert and leaves the pack on offer. With a silent host
 * the test sends the answer itself, at a moment of its choosing.
 */
#include "game/menu/PackPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Preferences.h"
#include "game/host/LanguageManager.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::BrawnManager;
using game::PackPanel;
using game::TipsPanel;
using game::UIManager;

// The pack over its real template, a new player's preference file, the scripted host and a sound
// player.
class PackTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        CreateReceiver();
        testsupport::CreateSoundPlayer();
        // Starting at 3 shows that the pack adds to the brawn instead of setting it: 3 plus the
        // pack's 20 gives the 23 expected below.
        BrawnManager::Instance().Brawns(3);
        Frames(1);
    }

    PackPanel* Open() {
        PackPanel* pack = UIManager::Instance().ShowPanel<PackPanel>();
        RunSeconds(0.5f);
        return pack;
    }
    static bool ClaimShown(PackPanel* pack) { return pack->getPackBtn->gameObject()->activeSelf(); }
    // Null while the panel manager holds no notice, which the failure test relies on.
    TipsPanel* Notice() { return static_cast<TipsPanel*>(UIManager::Instance().Find("TipsPanel")); }
    int Sounds() const { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("TempSounds").size()); }
    // Counts calls where both method and argument match; each match adds true, that is 1.
    int Calls(const std::string& method, const std::string& argument) const {
        int n = 0;
        for (const auto& call : host.Calls()) n += call.method == method && call.argument == argument;
        return n;
    }

    testsupport::ScratchFolder dir{"siren-pack"};
};

TEST_F(PackTest, ClaimingGivesThePackOnceAndTheMenuFollowsOnConfirm) {
    host.Answer("TestADShowVideo", "callMsg", "done");
    PackPanel* pack = Open();
    // 2 by 2 pixels at four bytes each make the 16 bytes. A picture made here cannot be mistaken
    // for the layout's own when the notice is checked.
    auto picture = engine::Sprite::FromImage(engine::Image{2, 2, std::vector<std::uint8_t>(16, 255)});
    pack->itemSprite.value = picture;
    ASSERT_TRUE(ClaimShown(pack));
    // The labels are filled while the player still has nothing, so the "0" read after the claim
    // shows that paying alone does not touch the menu.
    auto* menu = UIManager::Instance().GetPanel<game::MainPanel>();
    menu->ChangeCoins();
    menu->ChangeBrawn();

    ASSERT_TRUE(pack->getPackBtn->Press());
    EXPECT_TRUE(log.Contains("获得礼包"));
    EXPECT_EQ(Calls("TestADShowVideo", "GetPackItem"), 1);
    Frames(1);  // the host's answer

    EXPECT_EQ(BrawnManager::Instance().Coins(), 2000);
    EXPECT_EQ(BrawnManager::Instance().Brawns(), 23);
    EXPECT_EQ(engine.prefs().GetInt("AmbulancePackGetState"), 1);
    // The claim must be saved at once, not just held in memory, or a restart could offer the pack
    // again.
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    EXPECT_FALSE(ClaimShown(pack));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->gameObject()->activeSelf());
    EXPECT_EQ(Notice()->countText->text, "新手礼包");
    EXPECT_EQ(Notice()->image->currentSprite(), picture);
    EXPECT_EQ(menu->coins->text, "0") << "the menu changes only when the notice is confirmed";

    ASSERT_TRUE(Notice()->getBtn->Press());
    EXPECT_EQ(menu->coins->text, "2000");
    EXPECT_EQ(menu->brawns->text, "23/10");

    // One press on close after the claim: one hide, one click.
    const int sounds = Sounds();
    // The confirmed notice is still closing here, as no frame has run since its button was
    // pressed. Its removal is therefore logged after this clear and counts as one of the two
    // below.
    log.Clear();
    ASSERT_TRUE(pack->closeBtn->Press());
    EXPECT_EQ(Sounds(), sounds + 1);
    RunSeconds(0.6f);
    EXPECT_EQ(log.Count("删除面板"), 2) << "the notice and the pack";
    EXPECT_EQ(UIManager::Instance().Find("PackPanel"), nullptr);

    // The old panel is gone, so this one is built anew and has to learn from outside itself that
    // the pack was claimed.
    pack = Open();
    EXPECT_FALSE(ClaimShown(pack));
}

// The language is switched before each opening, and the alert must be the host's last call. The
// flag's key must be absent, not merely 0, because GetInt could not tell the two apart.
TEST_F(PackTest, AFailedVideoLeavesThePackUnclaimed) {
    host.Answer("TestADShowVideo", "callFail", "skipped");
    const std::pair<game::Language, const char*> cases[] = {{game::Language::English, "Failed to obtain Package!"},
                                                            {game::Language::Chinese, "获得礼包奖励失败!"}};
    for (auto [language, notice] : cases) {
        SCOPED_TRACE(notice);
        game::LanguageManager::mLanguage() = language;
        PackPanel* pack = Open();

        ASSERT_TRUE(pack->getPackBtn->Press());
        Frames(1);

        EXPECT_EQ(host.Calls().back().method, "ADShowAlert");
        EXPECT_EQ(host.Calls().back().argument, notice);
        EXPECT_TRUE(ClaimShown(pack));
        EXPECT_FALSE(engine.prefs().HasKey("AmbulancePackGetState"));
        EXPECT_EQ(BrawnManager::Instance().Coins(), 0);
        EXPECT_EQ(Notice(), nullptr);
        UIManager::Instance().HidePanel<PackPanel>();
        RunSeconds(0.6f);
    }
}

// Calls GetPackReward directly because the claim button is hidden after the first payment. A
// second payment would show as 4000 coins and 43 brawn.
TEST_F(PackTest, ASecondFinishedVideoDoesNotPayThePackAgain) {
    host.Answer("TestADShowVideo", "callMsg", "done");
    PackPanel* pack = Open();

    pack->GetPackReward();
    Frames(1);
    pack->GetPackReward();
    Frames(1);

    EXPECT_EQ(BrawnManager::Instance().Coins(), 2000);
    EXPECT_EQ(BrawnManager::Instance().Brawns(), 23);
}

TEST_F(PackTest, AVideoThatEndsAfterThePackWasClosedStillGivesIt) {
    // The host keeps the request open, which leaves time to close the panel before the video ends.
    host.Silent("TestADShowVideo");
    PackPanel* pack = Open();
    ASSERT_TRUE(pack->getPackBtn->Press());
    ASSERT_TRUE(pack->closeBtn->Press());
    RunSeconds(0.6f);

    // The pack pointer is dead by now, so the checks go through the managers and the preferences
    // only.
    Send("callMsg", "done");

    EXPECT_EQ(BrawnManager::Instance().Coins(), 2000);
    EXPECT_EQ(engine.prefs().GetInt("AmbulancePackGetState"), 1);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->gameObject()->activeSelf());
    // The notice shows the pack's own picture from the layout, not a blank square.
    ASSERT_NE(Notice()->image->currentSprite(), nullptr);
    EXPECT_EQ(Notice()->image->currentSprite(), engine::Sprite::Load(engine.resources(), "Pictures/Gift"));
}

}  // namespace
