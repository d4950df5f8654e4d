// The channel-gated widgets (icon ad, side card and wheel entries), the info strip, the icon ad
// anchor and the ad button wobble.
#include "game/host/AdShowIcon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/host/AdShowNotBtnView.h"
#include "game/host/AdShowSideBar.h"
#include "game/host/AdShowTurn.h"
#include "game/host/AdShowView.h"
#include "game/host/LanguageManager.h"
#include "tests/game/host/HostFixture.h"

namespace {

using ::testing::Contains;

// Each test starts with a receiver that has already run a frame, so a widget that asks for the
// channel has somewhere for the reply to arrive. The helpers script that reply and put one widget
// on an object of its own.
class WidgetTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        CreateReceiver();
        Frames(1);
    }

    // Scripts the reply to onChannelInfo. It stays in force until another one is set, which is why
    // a single call serves all three widgets of a case.
    void AnswerChannel(const std::string& json) { host.Answer("onChannelInfo", "callChannel", json); }
    template <class W>
    engine::GameObject* Widget(const std::string& name) {
        // Returns the object and not the component, because the checks read activeSelf, and that
        // belongs to the object.
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<W>();
        return object;
    }
};

TEST_F(WidgetTest, EachWidgetFollowsItsOwnChannelSwitch) {
    struct Case {
        const char* json;
        bool icon, sideBar, turn;
    };
    // The icon follows showAdIcon and the side card follows showSideCard, with a missing key
    // counting as false. The wheel entry needs no key of its own: it is hidden for the three oppo
    // names and stays visible for vivo, vivo_rpk and a missing channelName.
    const Case cases[] = {
        {R"({"channelName":"vivo"})", false, false, true},
        {R"({"channelName":"oppo_rpk"})", false, false, false},
        {R"({"channelName":"oppo"})", false, false, false},
        {R"({"channelName":"oppo_o_rpk","showAdIcon":true})", true, false, false},
        {R"({"channelName":"vivo_rpk","showSideCard":true})", false, true, true},
        {R"({"showAdIcon":true,"showSideCard":true})", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AnswerChannel(c.json);
        auto* icon = Widget<game::AdShowIcon>("Icon");
        auto* sideBar = Widget<game::AdShowSideBar>("SideBar");
        auto* turn = Widget<game::AdShowTurn>("Turn");
        Frames(2);  // ask on the first frame, the answers arrive on the next
        EXPECT_EQ(icon->activeSelf(), c.icon);
        EXPECT_EQ(sideBar->activeSelf(), c.sideBar);
        EXPECT_EQ(turn->activeSelf(), c.turn);
        // One answer sets every active widget of its kind, so the widgets of this case must be
        // gone before the next case creates its own. The extra frame lets the destruction take
        // effect.
        for (auto* object : {icon, sideBar, turn}) engine::Destroy(object);
        Frames(1);
    }
}

TEST_F(WidgetTest, OneAnswerSetsEveryActiveWidgetOfItsKindAndAHiddenOneStaysHidden) {
    // With no scripted reply the three requests stay open, and the test can send each answer by
    // hand and look at the state in between.
    host.Silent("onChannelInfo");
    auto* first = Widget<game::AdShowIcon>("First");
    auto* second = Widget<game::AdShowIcon>("Second");
    auto* other = Widget<game::AdShowTurn>("Other");
    Frames(1);  // three requests now pending, in creation order

    Send("callChannel", R"({"showAdIcon":false})");  // the first icon's answer
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf()) << "the other icon follows the same answer";
    EXPECT_TRUE(other->activeSelf()) << "a wheel entry is no icon";

    Send("callChannel", R"({"showAdIcon":true})");  // the second icon's answer
    EXPECT_FALSE(first->activeSelf()) << "hidden widgets are no longer reached";
    EXPECT_FALSE(second->activeSelf());

    // Requests are answered in the order they were made, so this third message belongs to the
    // wheel entry. The two before it carried no channelName and left it visible.
    Send("callChannel", R"({"channelName":"oppo"})");  // the wheel entry's answer
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(Failures(), 0);
}

TEST_F(WidgetTest, TheInfoStripShowsWhatTheChannelOffers) {
    struct Case {
        game::Language language;
        const char* json;
        bool policy, more, logout, mail;
        const char* mailText;
    };
    // The mail line is filled in even where showMail is absent and the text is hidden, as the
    // second row shows. The prefix comes from the language, and with no mail key only the prefix
    // "Email:" is left.
    const Case cases[] = {
        {game::Language::English, R"({"ysclBtn":true,"showMail":true,"mail":"help@siren.example"})", true, false,
         false, true, "Email:help@siren.example"},
        {game::Language::Chinese, R"({"moreGames":true,"showLogout":true,"mail":"kf@siren.example"})", false, true,
         true, false, "客服邮箱:kf@siren.example"},
        {game::Language::English, "{}", false, false, false, false, "Email:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The language and the answer are both in place before the strip is created, because it
        // builds its text from them during the two frames that follow.
        game::LanguageManager::mLanguage() = c.language;
        AnswerChannel(c.json);
        auto* strip = engine::Instantiate("UI/Widgets/InfoStrip");
        auto* view = strip->GetComponent<game::AdShowView>();
        ASSERT_NE(view, nullptr);
        Frames(2);
        EXPECT_EQ(view->policyButton->gameObject()->activeSelf(), c.policy);
        EXPECT_EQ(view->moreButton->gameObject()->activeSelf(), c.more);
        EXPECT_EQ(view->resButton->gameObject()->activeSelf(), c.logout);
        EXPECT_EQ(view->emailText->gameObject()->activeSelf(), c.mail);
        EXPECT_EQ(view->emailText->text, c.mailText);
        engine::Destroy(strip);
        Frames(1);
    }
}

TEST_F(WidgetTest, TheInfoStripButtonsReachTheHost) {
    // Both switches are on, so that both buttons are showing when they are pressed.
    AnswerChannel(R"({"ysclBtn":true,"moreGames":true})");
    auto* view = engine::Instantiate("UI/Widgets/InfoStrip")->GetComponent<game::AdShowView>();
    Frames(2);
    ASSERT_TRUE(view->policyButton->Press());
    ASSERT_TRUE(view->moreButton->Press());
    EXPECT_THAT(CalledMethods(), Contains("YinSiZhengCe()"));
    EXPECT_THAT(CalledMethods(), Contains("ADShowMoreExciting()"));
    EXPECT_EQ(log.Count("exception"), 0);
}

TEST_F(WidgetTest, TheIconAnchorAsksForTheIconAdAtZeroAndAHundred) {
    Widget<game::AdShowNotBtnView>("Anchor");
    // The argument joins the two numbers with an underscore, and one frame is enough for the
    // request to go out.
    Frames(1);
    EXPECT_THAT(CalledMethods(), Contains("showIconNavtive(0_100)"));
}

TEST_F(WidgetTest, TheAdButtonSwingsToTwentyDegreesAndBackEvenWhilePaused) {
    auto* button = engine::GameObject::Create("AdBtn");
    // The component is added by name, so the test needs no header for its class.
    button->AddComponent(std::string_view("AdBtnAnime"));
    // A time scale of zero stops scaled time, so the swing only moves if it runs on unscaled time.
    engine.time().timeScale = 0;
    // Folds an angle above 180 to its negative equal, for example 350 to -10. Without this a
    // button just below zero would read as nearly 360 and miss the comparison with 0.
    auto angle = [&] {
        float z = button->transform()->eulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    // Measured from here, the angle is 10 after half a second, 20 after one, 0 again after two and
    // 20 after three, so a full swing takes two seconds.
    Frames(1);
    RunSeconds(0.5f);
    EXPECT_NEAR(angle(), 10, 0.5f);
    RunSeconds(0.5f);
    EXPECT_NEAR(angle(), 20, 0.5f);
    RunSeconds(1.0f);
    EXPECT_NEAR(angle(), 0, 0.5f);
    RunSeconds(1.0f);
    EXPECT_NEAR(angle(), 20, 0.5f) << "and again, without end";
}

}  // namespace
