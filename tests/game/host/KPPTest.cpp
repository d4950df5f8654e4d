/*
 * Boots the gate scene against a scripted host and follows it to the first game scene. Consent
 * comes from the preferences or from the agree button; the gate then tells the host that the game
 * is entered, shows the advice screen for a moment and loads the next scene. Stored consent and
 * host answers have to be in place before Boot, because the gate decides in its first frame. A
 * listener records the name of each loaded scene, and the tests compare that record. Further tests
 * cover the policy popup, the privacy scene and the ad mask.
 */
#include "game/host/KPP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/canvas/Button.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SystemLanguage.h"
#include "game/host/KADMask.h"
#include "game/host/KPPDetails.h"
#include "game/host/KPrivacyPolicy.h"
#include "game/host/LanguageManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::KPP;
using ::testing::ElementsAre;

// The game's own gate scene in front of an empty first scene, with a preference file of its own.
class GateTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        OpenPrefs();
        engine.Service<engine::SystemLanguage>().Set(engine::Language::English);
        // Order matters: Boot loads position 0, and the gate moves on to position 1.
        engine.scenes().SetBuildList({"PrivacyGate", "MainScene", "KPrivacyPolicy"});
        listener = engine.scenes().AddSceneLoaded([this](const engine::Scene& scene) { loaded.push_back(scene.name); });
    }
    // The listener writes to this fixture's list, which is destroyed before the engine in the base
    // class, so it has to be removed here.
    void TearDown() override { engine.scenes().RemoveSceneLoaded(listener); }
    // Calling this again during a test stands for a new run, since the same folder is read back.
    void OpenPrefs() { testsupport::UseStoreIn(engine, dir); }

    // Boots into the gate and runs its first frame, where the gate decides.
    KPP* Boot() {
        engine.scenes().LoadScene(0);
        Frames(2);
        return engine::FindObjectOfType<KPP>();
    }
    // Gives null when the path leads to no object.
    static engine::Button* ButtonAt(engine::GameObject* root, const char* path) {
        auto* object = root->FindChild(path);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    // Counts by method name alone and ignores the arguments.
    int CallsOf(const std::string& method) const {
        int n = 0;
        for (const auto& call : host.Calls()) n += call.method == method;
        return n;
    }
    // The gate's onChannelInfo call is answered by a callChannel message carrying this JSON, so
    // the answer must be set before Boot.
    void AnswerChannel(const std::string& json) { host.Answer("onChannelInfo", "callChannel", json); }

    testsupport::ScratchFolder dir{"siren-gate"};
    // The handle from AddSceneLoaded, needed to remove the listener again.
    int listener = 0;
    std::vector<std::string> loaded;
};

TEST_F(GateTest, AFreshInstallWaitsForConsentThenShowsTheAdviceForOneAndAHalfSeconds) {
    KPP* gate = Boot();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->ppView->activeSelf());
    EXPECT_FALSE(gate->hdView->activeSelf());
    // Far longer than the advice time, so a countdown that ran before consent would show up as a
    // scene load.
    RunSeconds(5);
    EXPECT_EQ(CallsOf("onEnterGame"), 0) << "the dialog waits for the player";
    EXPECT_THAT(loaded, ElementsAre("PrivacyGate"));

    // No frame runs between the press and the checks that follow, so consent, its saving, the host
    // call and the switch of views must all happen within the press itself.
    ASSERT_TRUE(ButtonAt(gate->ppView.Get(), "Window/Body/Buttons/AgreeBtn")->Press());
    EXPECT_EQ(engine.prefs().GetString("Agree to the privacy policy"), "Agreed");
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges()) << "consent is flushed at once";
    EXPECT_EQ(CallsOf("onEnterGame"), 1);
    EXPECT_FALSE(gate->ppView->activeSelf());
    EXPECT_TRUE(gate->hdView->activeSelf());

    // The two steps bracket the delay: after 1.4 seconds the gate is still up, after 1.6 it has
    // moved on.
    RunSeconds(1.4f);
    EXPECT_THAT(loaded, ElementsAre("PrivacyGate"));
    RunSeconds(0.2f);
    EXPECT_THAT(loaded, ElementsAre("PrivacyGate", "MainScene")) << "build position 1";
}

TEST_F(GateTest, AReturningPlayerNeverSeesTheDialog) {
    engine.prefs().SetString("Agree to the privacy policy", "Agreed");
    engine.prefs().Save();
    OpenPrefs();  // as stored by an earlier run
    KPP* gate = Boot();
    EXPECT_EQ(CallsOf("onEnterGame"), 1);
    EXPECT_FALSE(gate->ppView->activeSelf());
    EXPECT_TRUE(gate->hdView->activeSelf());
    RunSeconds(1.6f);
    EXPECT_THAT(loaded, ElementsAre("PrivacyGate", "MainScene"));
}

TEST_F(GateTest, ExitAsksTheHostToQuitAndStoresNothing) {
    KPP* gate = Boot();
    ASSERT_TRUE(ButtonAt(gate->ppView.Get(), "Window/Body/Buttons/ExitBtn")->Press());
    Frames(1);
    EXPECT_EQ(CallsOf("ADShowQuit"), 1);
    EXPECT_FALSE(engine.prefs().HasKey("Agree to the privacy policy"));
    EXPECT_EQ(CallsOf("onEnterGame"), 0);
    // Asking to quit leaves the dialog open, so its links still work, as the next press shows.
    EXPECT_TRUE(gate->ppView->activeSelf());

    ASSERT_TRUE(ButtonAt(gate->ppView.Get(), "Window/Body/Links/PolicyBtn")->Press());
    EXPECT_EQ(CallsOf("YinSiZhengCe"), 1) << "the host's own policy window";
}

TEST_F(GateTest, TheAdviceScreenShowsWhatTheChannelConfigures) {
    struct Case {
        const char* json;
        int badge;  // picture index shown, -1 = badge hidden
        const char* author;
        const char* number;
    };
    // Ratings count from 1 and pictures from 0, so AGE 3 shows picture 2 and AGE 4 picture 3. The
    // values 0, 5 and -1 fall outside 1 to 4 and hide the badge. A null author or number means
    // that line must be hidden, which is also the result for an empty author.
    const Case cases[] = {
        {R"({"AGE":3,"SCIauthor":"Siren Studio","SCInumber":"No. 2026-0042"})", 2, "Siren Studio", "No. 2026-0042"},
        {R"({"AGE":1})", 0, nullptr, nullptr},
        {R"({"AGE":4,"SCInumber":"No. 7"})", 3, nullptr, "No. 7"},
        {R"({"AGE":0,"SCIauthor":"Siren Studio"})", -1, "Siren Studio", nullptr},
        {R"({"AGE":5,"SCIauthor":""})", -1, nullptr, nullptr},
        {R"({"AGE":-1})", -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The gate boots once per case in the same engine, so the record starts afresh and its
        // last entry belongs to this case.
        loaded.clear();
        engine.prefs().SetString("Agree to the privacy policy", "Agreed");
        AnswerChannel(c.json);
        KPP* gate = Boot();
        Frames(1);  // the answer arrives

        EXPECT_EQ(gate->AGE->gameObject()->activeSelf(), c.badge >= 0);
        if (c.badge >= 0) {
            ASSERT_NE(gate->AGE->currentSprite(), nullptr);
            // Compares with the gate's own array, so this checks which picture was chosen and not
            // what it looks like.
            EXPECT_EQ(gate->AGE->currentSprite(), gate->AGEImgArr[c.badge].value);
            EXPECT_EQ(gate->AGEText->text, gate->AGETexts[c.badge]);
        }
        EXPECT_EQ(gate->SCI_author->gameObject()->activeSelf(), c.author != nullptr);
        if (c.author) EXPECT_EQ(gate->SCI_author->text, c.author);
        EXPECT_EQ(gate->SCI_number->gameObject()->activeSelf(), c.number != nullptr);
        if (c.number) EXPECT_EQ(gate->SCI_number->text, c.number);
        RunSeconds(1.6f);
        EXPECT_EQ(loaded.back(), "MainScene");
    }
}

TEST_F(GateTest, TheShippedGateHasAPictureForEveryRating) {
    engine.prefs().SetString("Agree to the privacy policy", "Agreed");
    KPP* gate = Boot();
    ASSERT_EQ(gate->AGEImgArr.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(gate->AGEImgArr[i].value, nullptr);
        EXPECT_GT(gate->AGEImgArr[i].value->pixels->width, 0);
    }
}

TEST_F(GateTest, EveryBadgeWithoutAPictureGetsItsOwnStandIn) {
    engine.prefs().SetString("Agree to the privacy policy", "Agreed");
    KPP* gate = Boot();
    // Empties the slots after the boot and runs Awake by hand, so that the filling of missing
    // pictures happens for all four.
    for (auto& picture : gate->AGEImgArr) picture.value = nullptr;
    gate->Awake();
    ASSERT_EQ(gate->AGEImgArr.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(gate->AGEImgArr[i].value, nullptr);
        // Compares each pair once; for i = 3 that is against 0, 1 and 2.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(gate->AGEImgArr[i].value, gate->AGEImgArr[j].value);
    }
    // Rounded: the corner pixel is clear, the centre is the rating's colour.
    const engine::Image& pixels = *gate->AGEImgArr[2].value->pixels;
    // Pixels take four bytes each with alpha last, so index 3 is the alpha of the first pixel.
    EXPECT_EQ(pixels.rgba[3], 0);
    // Row times width plus column, times four bytes. A picture of 64 by 64 would give (32 * 64 +
    // 32) * 4 = 8320, the red byte of the centre pixel.
    size_t centre = (static_cast<size_t>(pixels.height / 2) * pixels.width + pixels.width / 2) * 4;
    EXPECT_EQ(pixels.rgba[centre + 3], 255);
    // Adding 0.5 before the cast rounds to the nearest byte: a red of 0.5 gives 127.5 + 0.5 = 128.
    EXPECT_EQ(pixels.rgba[centre], static_cast<std::uint8_t>(gate->AGEColors[2].r * 255 + 0.5f));
}

TEST_F(GateTest, WithoutAnAnswerTheAdviceShowsNoLinesAndTheGameStillMovesOn) {
    // The host still records the call but never answers, so the advice timer must not depend on
    // the answer.
    host.Silent("onChannelInfo");
    engine.prefs().SetString("Agree to the privacy policy", "Agreed");
    KPP* gate = Boot();
    Frames(5);
    EXPECT_FALSE(gate->AGE->gameObject()->activeSelf());
    EXPECT_FALSE(gate->SCI_author->gameObject()->activeSelf());
    EXPECT_FALSE(gate->SCI_number->gameObject()->activeSelf());
    RunSeconds(1.6f);
    EXPECT_THAT(loaded, ElementsAre("PrivacyGate", "MainScene"));

    // The answer finally comes, with the gate gone.
    Send("callChannel", R"({"AGE":2,"SCIauthor":"late"})");
    EXPECT_EQ(Failures(), 0);
}

TEST_F(GateTest, ThePolicyPopupOpensWithTheHostsTextAtItsTop) {
    KPP* gate = Boot();
    auto* details = engine::FindObjectOfType<game::KPPDetails>();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(ButtonAt(gate->ppView.Get(), "Window/Body/Links/DetailsBtn")->Press());
    EXPECT_EQ(CallsOf("YinSiZhengCeVal"), 1);
    // The press only asks the host for the text. The popup opens when the answer is delivered, not
    // when the button is pressed.
    Frames(3);
    EXPECT_FALSE(details->View->activeSelf()) << "no answer, no popup";

    std::string policy = "Privacy policy\n";
    for (int i = 0; i < 80; ++i) policy += "Section " + std::to_string(i) + ": what we collect and why.\n";
    Send("callYSVal", policy);
    EXPECT_TRUE(details->View->activeSelf());
    EXPECT_EQ(details->contetText->text, policy);
    EXPECT_FLOAT_EQ(details->scrollView->verticalNormalizedPosition(), 1.0f);

    // Moves away from the top before closing, so that the position of 1 checked at the end proves
    // a reset and not a leftover.
    details->scrollView->SetVerticalNormalizedPosition(0);
    ASSERT_TRUE(ButtonAt(details->View.Get(), "Window/Body/CloseBtn")->Press());
    EXPECT_FALSE(details->View->activeSelf());

    // "-1" is the host's "nothing new": the popup opens with the text it had, at the top again.
    details->show();
    Send("callYSVal", "-1");
    EXPECT_TRUE(details->View->activeSelf());
    EXPECT_EQ(details->contetText->text, policy);
    EXPECT_FLOAT_EQ(details->scrollView->verticalNormalizedPosition(), 1.0f);
}

TEST_F(GateTest, TheGateComesUpInTheDevicesLanguage) {
    // Replaces the English chosen in SetUp, and has to come before Boot because the gate's labels
    // are filled as it comes up.
    engine.Service<engine::SystemLanguage>().Set(engine::Language::ChineseSimplified);
    KPP* gate = Boot();
    auto* agree = gate->ppView->FindChild("Window/Body/Buttons/AgreeBtn/Label")->GetComponent<engine::Text>();
    EXPECT_EQ(agree->text, "同意");
}

TEST_F(GateTest, ThePrivacyScenePassesStraightOnToTheFirstScene) {
    // The receiver has to outlive the load of MainScene, or the message sent afterwards would find
    // nobody to take it.
    engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
    engine.scenes().LoadScene("MainScene");
    Frames(1);
    Send("OpenPrivacyPolicy", "");
    Frames(2);
    EXPECT_THAT(loaded, ElementsAre("MainScene", "KPrivacyPolicy", "MainScene"));
    // Passing through the privacy scene must not count as consent.
    EXPECT_FALSE(engine.prefs().HasKey("Agree to the privacy policy"));
}

TEST_F(GateTest, CallShowPPReachesTheLivePrivacyBehaviour) {
    // A behaviour kept across loads stays live after its own start has passed on to the game.
    engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
    auto* object = engine::GameObject::Create("Keeper");
    object->AddComponent<game::KPrivacyPolicy>();
    engine::DontDestroyOnLoad(object);
    Frames(2);
    ASSERT_THAT(loaded, ElementsAre("MainScene"));

    struct Case {
        const char* payload;
        std::vector<std::string> scenes;
    };
    // Only "jump" goes straight to the game. The other payloads, the empty one included, load the
    // privacy scene first, which then passes on to MainScene by itself.
    const Case cases[] = {
        {"jump", {"MainScene"}},
        {"show", {"KPrivacyPolicy", "MainScene"}},
        {"", {"KPrivacyPolicy", "MainScene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        loaded.clear();
        Send("callSHowPP", c.payload);
        Frames(2);
        EXPECT_EQ(loaded, c.scenes);
    }

    loaded.clear();
    auto* keeper = object->GetComponent<game::KPrivacyPolicy>();
    // Unlike the messages above, this stores consent and saves it at once before the game scene
    // loads.
    keeper->onEnter();
    Frames(1);
    EXPECT_EQ(engine.prefs().GetString("Agree to the privacy policy"), "Agreed");
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    EXPECT_THAT(loaded, ElementsAre("MainScene"));
}

TEST_F(GateTest, TheAdMaskStartsHiddenAndTheHostDismissesIt) {
    engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
    Send("abMask", "");  // no mask in the scenes: nothing to do, nothing fails
    EXPECT_EQ(Failures(), 0);
    KPP* gate = Boot();
    ASSERT_NE(gate, nullptr);
    auto* mask = engine::FindObjectOfType<game::KADMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->View->activeSelf());
    // The mask starts hidden, so it is shown by hand to give the message something to change. The
    // payload plays no part in the result.
    mask->View->SetActive(true);
    Send("abMask", "whatever");
    EXPECT_FALSE(mask->View->activeSelf());
    EXPECT_EQ(Failures(), 0);
}

}  // namespace
