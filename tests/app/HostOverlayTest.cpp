/*
 * Drives the desktop host and its overlay with no real game behind them and checks what the player
 * would see and what the game would be told. A call made on the host shows a video, a toast or an
 * info card, and answers collect in the inbox when the host ticks. The fixture's frame ticks the
 * host first and the engine second, so taps are queued before a frame and their answers may need
 * one more. The language tests build their own host and engine, because the language is fixed when
 * the overlay is created.
 */
#include <gtest/gtest.h>

#include "app/HostOverlay.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "app/DesktopHost.h"
#include "engine/host/HostInbox.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace {

using engine::HostMessage;

// The overlay over an empty game, with the desktop host answering into an inbox each frame the
// way the app's frame loop has it.
class HostOverlayTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the host the overlay was
    // created with outlives the engine. The overlay comes last because Create is given the host
    // but no engine, and the engine is up by then.
    app::DesktopHost host{[] {
        app::DesktopHostSettings settings;
        settings.videoSeconds = 5;
        settings.privacyText = "We keep your progress on this computer.";
        return settings;
    }()};
    engine::Engine engine;
    engine::HostInbox inbox;
    app::HostOverlay* overlay = app::HostOverlay::Create(host, false);

    void Frame(float seconds = 1.0f / 60.0f) {
        host.Tick(seconds, inbox);
        engine.Tick(seconds);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) Frame();
    }
    // Press and release are both queued before the single frame, so one call is a complete click
    // at the element's centre.
    void Tap(engine::GameObject* element) {
        engine::Vec2 point = engine::ScreenCenterOf(element->rectTransform());
        engine.Service<engine::Input>().QueuePointerDown(0, point);
        engine.Service<engine::Input>().QueuePointerUp(0, point);
        Frame();
    }
    // The game is empty, so with nothing of the overlay in the way there is no topmost element at
    // the centre and the result is false.
    bool CoversTheGame() {
        engine::Vec2 centre = engine.Service<engine::Screen>().size() * 0.5f;
        engine::GameObject* top = engine::TopmostAt(centre);
        return top && top->transform()->IsChildOf(overlay->transform());
    }
};

TEST_F(HostOverlayTest, AVideoWatchedToTheEndCountsDownOverTheWholeScreenAndAnswersCallMsg) {
    Frame();
    EXPECT_FALSE(overlay->videoShown());
    EXPECT_FALSE(CoversTheGame());

    host.Call("TestADShowVideo", "Coins");
    Frame();
    EXPECT_TRUE(overlay->videoShown());
    EXPECT_TRUE(CoversTheGame());
    EXPECT_EQ(overlay->countdownText()->text, "5");
    // About 2.1 of the 5 seconds have passed, which leaves some 2.9; the text reads 3, so the
    // countdown rounds up.
    Run(2.1f);
    EXPECT_EQ(overlay->countdownText()->text, "3");
    EXPECT_TRUE(inbox.Empty());

    // Together with the earlier frames this makes just over 5.1 seconds, past the video's end.
    Run(3.0f);
    EXPECT_FALSE(overlay->videoShown());
    EXPECT_FALSE(CoversTheGame());
    EXPECT_EQ(inbox.TakeAll(), (std::vector<HostMessage>{{"callMsg", "ok"}}));
}

TEST_F(HostOverlayTest, SkippingAVideoClosesItAtOnceAndAnswersCallFail) {
    host.Call("ADShowVideo", "Lucky bag rain");
    Run(1.0f);
    ASSERT_TRUE(overlay->videoShown());
    Tap(overlay->skipButton()->gameObject());
    EXPECT_FALSE(overlay->videoShown());
    // The tap's own frame ticked the host before the engine handled the click, so the answer is
    // collected with this further frame.
    Frame();
    EXPECT_EQ(inbox.TakeAll(), (std::vector<HostMessage>{{"callFail", "skipped"}}));
    // Longer than what was left of the video, so an answer sent at its regular end would turn up
    // here.
    Run(5.0f);
    EXPECT_TRUE(inbox.Empty()) << "a skipped video is answered once";
}

TEST_F(HostOverlayTest, AlertsShowAsToastsThatLetPointersThroughAndGoAway) {
    host.Call("ADShowAlert", "Congratulations on successfully get 2000 coins!");
    Frame();
    EXPECT_EQ(overlay->toastTexts(), std::vector<std::string>{"Congratulations on successfully get 2000 coins!"});
    EXPECT_FALSE(CoversTheGame());
    engine::GameObject* toast = engine::GameObject::Find("DesktopHostOverlay/Toasts/Toast");
    ASSERT_NE(toast, nullptr);
    // Null even at the toast's own centre: the toast is drawn there but takes no pointer.
    EXPECT_EQ(engine::TopmostAt(engine::ScreenCenterOf(toast->rectTransform())), nullptr);

    // A burst keeps the newest three.
    for (const char* text : {"two", "three", "four"}) host.Call("ADShowAlert", text);
    // The congratulations toast is still up, so four compete for three places and that oldest one
    // drops out.
    Frame();
    EXPECT_EQ(overlay->toastTexts(), (std::vector<std::string>{"two", "three", "four"}));
    Run(app::HostOverlay::kToastSeconds + 0.1f);
    EXPECT_TRUE(overlay->toastTexts().empty());
}

TEST_F(HostOverlayTest, PrivacyPolicyAndMoreGamesOpenAnInfoCardThatOkCloses) {
    struct Case {
        const char* method;
        const char* title;
        std::string body;
    };
    // The policy text is the one given in the fixture's settings; the other body is not set there.
    const Case cases[] = {
        {"YinSiZhengCe", "Privacy policy", "We keep your progress on this computer."},
        {"ADShowMoreExciting", "More games", "More games from the Siren team will be listed here. Thank you for playing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        host.Call(c.method, "");
        Frame();
        ASSERT_TRUE(overlay->infoShown());
        EXPECT_TRUE(CoversTheGame());
        EXPECT_EQ(overlay->infoTitleText()->text, c.title);
        EXPECT_EQ(overlay->infoBodyText()->text, c.body);
        Tap(overlay->infoOkButton()->gameObject());
        EXPECT_FALSE(overlay->infoShown());
    }
    // Calls the host only takes show nothing.
    for (const char* method : {"onVibrateShort", "ADShowNative", "onReqOperate"}) host.Call(method, "1");
    Frame();
    EXPECT_FALSE(overlay->infoShown());
    EXPECT_FALSE(overlay->videoShown());
    EXPECT_TRUE(overlay->toastTexts().empty());
}

// The main menu's footer hint sits where the toasts stack: a see-through toast mixes the two texts.
TEST(HostOverlayLanguage, AFreshToastHidesWhatLiesBehindItInBothLanguages) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "chinese" : "english");
        app::DesktopHost host{app::DesktopHostSettings{}};
        engine::Engine engine;
        app::HostOverlay::Create(host, chinese);
        host.Call("ADShowAlert", chinese ? "恭喜成功领取2000金币!" : "Congratulations on successfully get 2000 coins!");
        // Only one engine frame has run, so a toast that faded in would still be partly
        // transparent here.
        engine.Tick(1.0f / 60.0f);
        engine::GameObject* toast = engine::GameObject::Find("DesktopHostOverlay/Toasts/Toast");
        ASSERT_NE(toast, nullptr);
        // The image's own alpha and the group's alpha multiply, so both have to be 1 for the toast
        // to be opaque.
        EXPECT_EQ(toast->GetComponent<engine::ui::Image>()->color.a, 1.0f);
        EXPECT_EQ(toast->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    }
}

TEST(HostOverlayLanguage, SpeaksChineseOnAChineseSystem) {
    app::DesktopHost host{app::DesktopHostSettings{}};
    engine::Engine engine;
    auto* overlay = app::HostOverlay::Create(host, true);
    // The argument includes inactive objects in the search; no video is showing, so the button's
    // label may be inactive.
    auto* label = overlay->skipButton()->gameObject()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "跳过");
    host.Call("YinSiZhengCe", "");
    // No frame runs between the call and this check: the card's title is set within the call
    // itself.
    EXPECT_EQ(overlay->infoTitleText()->text, "隐私政策");
}

}  // namespace
