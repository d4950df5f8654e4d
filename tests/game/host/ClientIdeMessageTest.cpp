/*
 * Drives the receiver of host messages from request to answer. Game code asks through
 * ClientIdeSystem::Control, the callback waits on the receiver, and a message sent by name
 * completes it. The tests follow who holds the receiver role, how each kind of answer finds its
 * callback, and what stays waiting after a refused payload. They also follow messages forwarded to
 * the hooks of other modules, and the fitting of canvases and camera to the screen. Answers are
 * mostly sent by hand, so a request has to be made before its answer.
 */
#include "game/host/ClientIdeMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Image.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/platform/Screen.h"
#include "tests/game/host/HostFixture.h"

namespace {

using game::Channel;
using game::ChannelObj;
using game::ClientIdeMessage;
using game::ClientIdeSystem;
using hosttest::HostTest;
using ::testing::ElementsAre;

// A 3 x 2 red PNG.
const char* kPng = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=";

// Gives each test a receiver that already holds the role.
class ReceiverTest : public HostTest {
protected:
    ClientIdeMessage* receiver = nullptr;
    void SetUp() override {
        host.Reset();
        receiver = CreateReceiver();
        // Cleared after creation, so the lines logged while the receiver took its role are not
        // counted by a test.
        log.Clear();
    }
};

// ---- creation ---------------------------------------------------------------------------------

TEST_F(HostTest, CreationResetsTheChannelButKeepsTheSceneValuesAndSaysReady) {
    const engine::Template scene{"Receiver", nlohmann::json::parse(R"({
        "name": "ClientIdeMessage",
        "components": [{"type": "ClientIdeMessage", "fields": {
            "showExit": true, "AGE": 16, "SCIauthor": "author", "SCInumber": "No. 9",
            "entranceArr": [true, false], "width": 1080, "height": 1920}}]})")};
    auto* receiver = engine::Instantiate(scene)->GetComponent<ClientIdeMessage>();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(ClientIdeMessage::Instance().Get(), receiver);
    EXPECT_TRUE(log.Contains("赋值自身instance"));
    EXPECT_THAT(CalledMethods(), ElementsAre("onReady()"));
    // The scene sets no channel, so that field and the others left out here must hold their
    // defaults. Comparing whole snapshots catches a lost scene value as well as a field that
    // should have been reset.
    ChannelObj expected;
    expected.showExit = true;
    expected.AGE = 16;
    expected.SCIauthor = "author";
    expected.SCInumber = "No. 9";
    expected.entranceArr = {true, false};
    EXPECT_EQ(receiver->Snapshot(), expected);
    EXPECT_EQ(receiver->width, 1080);
    EXPECT_TRUE(receiver->ActionCh.empty());
    EXPECT_TRUE(receiver->ActionIMG.empty());
}

TEST_F(HostTest, ASecondReceiverDestroysItselfAndMessagesReachTheFirst) {
    auto* first = CreateReceiver();
    log.Clear();
    auto* second = CreateReceiver("Another");
    EXPECT_TRUE(log.Contains("销毁自身"));
    EXPECT_EQ(ClientIdeMessage::Instance().Get(), first);
    EXPECT_EQ(host.Calls().size(), 1u) << "only the first says onReady";
    // The second object still exists at this point, because destruction takes effect by the next
    // frame. The Ref lets the test see it go without touching a dead pointer.
    engine::Ref<engine::GameObject> secondObject(second->gameObject());
    Frames(1);
    EXPECT_FALSE(secondObject);

    bool result = false;
    ClientIdeSystem::Control("ADShowVideo", "Coins", [&](bool ok) { result = ok; });
    // The request is stored on the first receiver, so the result below can only arrive if the
    // message reaches that one.
    EXPECT_TRUE(first->Action);
    Send("callMsg", "ok");
    EXPECT_TRUE(result);
}

TEST_F(HostTest, TheReceiverSurvivesSceneLoads) {
    engine.scenes().SetBuildList({"First", "Second"});
    auto* receiver = CreateReceiver();
    engine::Ref<ClientIdeMessage> ref(receiver);
    // An ordinary object for comparison: it must vanish, which shows that the load really cleared
    // the scene that the receiver survived.
    engine::Ref<engine::GameObject> sceneObject(engine::GameObject::Create("SceneOnly"));
    engine.scenes().LoadScene("Second");
    Frames(2);
    EXPECT_FALSE(sceneObject);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ClientIdeMessage::Instance().Get(), receiver);
}

// The role and the authored camera size belong to one engine: the next run starts without them
// and its first receiver takes the role, however the last run ended.
TEST(ReceiverRun, ANewEngineStartsWithNoReceiverAndNoAuthoredCameraSize) {
    // Declared before both engines, so it outlives them.
    engine::ScriptedHost host;
    {
        engine::Engine first;
        game::UseScriptedHost(first, host);
        engine::GameObject::Create("ClientIdeMessage")->AddComponent<ClientIdeMessage>();
        // The receiver and this size are left set when the first engine ends, so anything that
        // outlived the engine would show up in the second one.
        ClientIdeMessage::OldorthographicSize() = 5;
        ASSERT_TRUE(ClientIdeMessage::Instance());
    }
    engine::Engine second;
    game::UseScriptedHost(second, host);
    EXPECT_FALSE(ClientIdeMessage::Instance());
    EXPECT_EQ(ClientIdeMessage::OldorthographicSize(), 0);
    engine::LogCapture log;
    auto* receiver = engine::GameObject::Create("ClientIdeMessage")->AddComponent<ClientIdeMessage>();
    EXPECT_EQ(ClientIdeMessage::Instance().Get(), receiver);
    // This line would mean that the new receiver found the role already taken.
    EXPECT_FALSE(log.Contains("销毁自身"));
}

// ---- answers ----------------------------------------------------------------------------------

TEST_F(ReceiverTest, VideoAnswersCompleteThePendingResultOnce) {
    std::vector<bool> results;
    // Each request adds one entry to results when it is answered, so the list shows both the
    // outcome and how often a callback ran.
    auto request = [&] { ClientIdeSystem::Control("ADShowVideo", "Coins", true, [&](bool ok) { results.push_back(ok); }); };

    Send("callMsg", "ok");  // nothing pending
    EXPECT_TRUE(log.Contains("接收成功"));
    EXPECT_TRUE(results.empty());

    request();
    // An empty callMsg leaves the request open, and callFail then completes it with false. The
    // second request is completed with true by "done", and the callFail after it finds nothing
    // pending, which leaves false, true.
    Send("callMsg", "");  // no success: still pending
    EXPECT_TRUE(receiver->Action);
    Send("callFail", "closed");
    EXPECT_TRUE(log.Contains("err：closed"));
    EXPECT_FALSE(receiver->Action);

    request();
    Send("callMsg", "done");
    Send("callFail", "again");
    EXPECT_THAT(results, ElementsAre(false, true));
}

TEST_F(ReceiverTest, ARewardHandlerThatAsksForAnotherVideoKeepsItsNewRequest) {
    int second = 0;
    // The receiver has to empty its slot before it runs the handler. If it did so afterwards, it
    // would wipe out the Brawns request that the handler has just stored there.
    ClientIdeSystem::Control("ADShowVideo", "Coins", [&](bool) {
        ClientIdeSystem::Control("ADShowVideo", "Brawns", [&](bool) { ++second; });
    });
    Send("callMsg", "ok");
    EXPECT_TRUE(receiver->Action);
    // This message runs the inner handler, so the count reaches 1.
    Send("callMsg", "ok");
    EXPECT_EQ(second, 1);
}

TEST_F(ReceiverTest, PrivacyTextAndBundlePathsReachTheirSingleSlot) {
    std::vector<std::string> texts;
    ClientIdeSystem::Control("YinSiZhengCeVal", [&](std::string t) { texts.push_back("first " + t); });
    // There is one slot for this text, so the second request replaces the first, whose callback
    // never runs.
    ClientIdeSystem::Control("YinSiZhengCeVal", [&](std::string t) { texts.push_back("second " + t); });
    // Unlike a video result, an empty text is still an answer: it is logged, passed on, and frees
    // the slot. "late" then finds nobody waiting.
    Send("callYSVal", "");
    Send("callYSVal", "late");
    EXPECT_THAT(texts, ElementsAre("second "));
    EXPECT_EQ(log.Count("没有接收到参数"), 1);

    std::vector<std::string> paths{"untouched"};
    ClientIdeSystem::Control("onAbPath", [&](std::vector<std::string> p) { paths = std::move(p); });
    // One entry that is no string refuses the whole list. The request stays in its slot and gets
    // the valid list sent next.
    Send("callAbPath", R"(["a", 7])");
    EXPECT_EQ(Failures(), 1);
    EXPECT_TRUE(receiver->ActionAb) << "a refused payload answers nobody";
    Send("callAbPath", R"(["level1", "level2"])");
    EXPECT_THAT(paths, ElementsAre("level1", "level2"));
}

// ---- channel configuration --------------------------------------------------------------------

class ChannelAnswerTest : public ReceiverTest {
protected:
    // The configurations that reached a waiting callback, in order of arrival.
    std::vector<ChannelObj> answers;
    void Request() {
        ClientIdeSystem::Control("onChannelInfo", [this](ChannelObj c) { answers.push_back(std::move(c)); });
    }
    // Sets the receiver up through the same message path the tests use, then forgets the answer
    // this caused, so a test counts only its own.
    void Configure(const char* json) {
        Request();
        Send("callChannel", json);
        answers.clear();
    }
};

TEST_F(ChannelAnswerTest, BracesResetEverythingWhileEmptyTextKeepsTheConfiguration) {
    Configure(R"({"channelName":"vivo","mail":"m@x","showExit":true,"safeSize":30,"entrance":"true"})");
    ChannelObj configured = receiver->Snapshot();
    EXPECT_EQ(configured.initChannel, Channel::vivo);

    Request();
    // Empty text still answers the waiting request, with the configuration as it stands.
    Send("callChannel", "");
    EXPECT_TRUE(log.Contains("使用默认参数"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], configured);

    Request();
    Send("callChannel", "{}");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], ChannelObj{});
    EXPECT_EQ(receiver->Snapshot(), ChannelObj{});

    // The configuration is stored whether or not a callback is waiting. Keys that this message
    // leaves out go back to their defaults.
    Send("callChannel", R"({"channelName":"oppo","showExit":true})");  // nobody waiting
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(receiver->initChannel, Channel::oppo);
    EXPECT_TRUE(receiver->showExit);
    EXPECT_EQ(receiver->mail, "");
}

TEST_F(ChannelAnswerTest, ABadKeyFailsTheMessageAfterTheKeysBeforeItAndAnswersNobody) {
    Configure(R"({"channelName":"vivo","mail":"old","showLogout":true})");
    Request();
    // The string "true" is no boolean, so reading stops at moreGames. The channel and mail were
    // stored before that and stay changed, even though the message as a whole fails.
    Send("callChannel", R"({"channelName":"oppo","mail":"new","moreGames":"true","showLogout":true})");
    EXPECT_EQ(Failures(), 1);
    EXPECT_TRUE(answers.empty());
    // The request must stay queued after a failure, or the game code that asked would never hear
    // back.
    EXPECT_EQ(receiver->ActionCh.size(), 1u);
    EXPECT_EQ(receiver->initChannel, Channel::oppo);
    EXPECT_EQ(receiver->mail, "new");
    EXPECT_TRUE(receiver->showLogout) << "keys after the bad one are not reached";

    // Names are case-sensitive; the game goes on and the next answer still finds the request.
    Send("callChannel", R"({"channelName":"OPPO"})");
    Send("callChannel", "not json");
    // One failure from the message above and one from each of these two.
    EXPECT_EQ(Failures(), 3);
    // The single request made at the start is still waiting, and it receives this first valid
    // configuration.
    Send("callChannel", R"({"channelName":"honor_o_rpk","platform":"Rpk"})");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].initChannel, Channel::honor_o_rpk);
    EXPECT_EQ(answers[0].platform, game::Platform::Rpk);
}

// ---- pictures ---------------------------------------------------------------------------------

class PictureAnswerTest : public ReceiverTest {
protected:
    std::vector<game::Picture> answers;
    // Index 0 belongs to slot 1, as slots are counted from 1 in messages.
    std::shared_ptr<engine::Sprite> defaults[3];
    void SetUp() override {
        // The base set-up creates the receiver, so it must run before the defaults are added to
        // it.
        ReceiverTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The widths 1, 2 and 3 tell the defaults apart. At four bytes per pixel and one row,
            // the buffers are 4, 8 and 12 bytes long.
            engine::Image image{i + 1, 1, std::vector<std::uint8_t>(4u * (i + 1), 255)};
            defaults[i] = engine::Sprite::FromImage(image);
            receiver->customizeImgArr.push_back({"Default" + std::to_string(i + 1), defaults[i]});
        }
    }
    void Request(int slot) {
        // Requests queue up, and an answer goes to the oldest of them, whatever slot that one
        // asked for.
        ClientIdeSystem::Control("CustomizeImg", slot, [this](game::Picture p) { answers.push_back(std::move(p)); });
    }
};

TEST_F(PictureAnswerTest, NoDataAnswersTheOldestRequestWithTheSlotsDefaultOrNothing) {
    Send("callImgArr", std::string("1_QNV_") + kPng);  // nobody waiting: nothing happens
    Send("callImgArr", "1_QNV_");
    EXPECT_FALSE(log.Contains("没有自定义图片使用默认参数"));
    EXPECT_EQ(Failures(), 0);

    // The answer names slot 2, which neither request asked for. The oldest request still receives
    // it, with the default of slot 2, and the request for slot 3 keeps waiting.
    Request(1);
    Request(3);
    Send("callImgArr", "2_QNV_");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], defaults[1]);
    EXPECT_TRUE(log.Contains("没有自定义图片使用默认参数"));

    // A slot without a default still answers, with nothing, so the asker does not wait forever.
    Request(1);
    Request(2);
    // Three requests are waiting here: the one left from before and the two just made. Slots 4 and
    // 0 lie just outside the three defaults. The last number is the lowest 32-bit value, where
    // subtracting 1 to get an index would overflow, so the range has to be checked first.
    for (const char* noDefault : {"4_QNV_", "0_QNV_", "-2147483648_QNV_"}) Send("callImgArr", noDefault);
    ASSERT_EQ(answers.size(), 4u);
    for (size_t i = 1; i < answers.size(); ++i) EXPECT_FALSE(answers[i]) << "answer " << i;
    EXPECT_TRUE(receiver->ActionIMG.empty());
    // One line from the default of slot 2 and three from the slots without one.
    EXPECT_EQ(log.Count("没有自定义图片使用默认参数"), 4);
    EXPECT_EQ(Failures(), 0);
}

TEST_F(PictureAnswerTest, ImageDataIsDecodedAndAnythingElseIsNothingOrAFailure) {
    Request(1);
    Request(1);
    Send("callImgArr", std::string("1_QNV_") + kPng);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->width, 3);
    EXPECT_EQ(answers[0]->height, 2);
    // The sprite turns about its centre, and the first byte of the pixels is the red value of the
    // first pixel.
    EXPECT_EQ(answers[0]->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(answers[0]->pixels->rgba[0], 255);

    // Valid Base64 that is no picture: the request is answered with nothing.
    Send("callImgArr", "1_QNV_aGVsbG8=");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]);

    Request(1);
    // Bad Base64, a missing separator, a slot that is no number and an empty slot each fail the
    // message and not the request, so the request is still queued after all four.
    for (const char* broken : {"1_QNV_!!notbase64", "1 no separator", "x_QNV_", "_QNV_"}) Send("callImgArr", broken);
    EXPECT_EQ(Failures(), 4);
    EXPECT_EQ(receiver->ActionIMG.size(), 1u);
}

// An answer longer than any picture within the limit could encode to is refused on its length,
// before decoding would cost its size again in memory; line breaks do not count towards it.
TEST_F(PictureAnswerTest, AnAnswerOverThePictureLimitIsRefusedOnItsEncodedLength) {
    // Base64 writes every 3 bytes, or part of 3, as 4 characters. Adding 2 before the integer
    // division rounds up: a limit of 4 bytes would give 6 / 3 * 4 = 8 characters.
    constexpr std::size_t kLongest = (engine::kMaxImageBytes + 2) / 3 * 4;
    Request(1);
    Request(1);
    // One group of four past the limit. The length stays a multiple of four, so it is the size and
    // not the form of the text that gets it refused. The request is answered with nothing and does
    // not stay open.
    Send("callImgArr", "1_QNV_" + std::string(kLongest + 4, 'A'));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_TRUE(log.Contains("host picture refused")) << testing::PrintToString(log.Lines());

    // The raw text is now longer than the limit, but its picture data is short, so counting the
    // line breaks would refuse a good picture.
    std::string wrapped = std::string("1_QNV_") + kPng + std::string(kLongest, '\n');
    log.Clear();
    Send("callImgArr", wrapped);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1]);
    EXPECT_FALSE(log.Contains("host picture refused"));
    EXPECT_EQ(Failures(), 0);
}

// ---- messages for other modules ---------------------------------------------------------------

TEST_F(ReceiverTest, ForwardedMessagesReachTheirHooksOrLogThatNobodyIsThere) {
    // No hook is installed yet. The ad messages then log that a prefab is to be added, the large
    // and icon ads each with their own text. Neither text contains the other, so the two counts
    // stay separate.
    Send("callNaviteData", "{}");
    Send("hideNavite", "");
    Send("hideIconNavite", "anything");
    EXPECT_TRUE(log.Contains("接受到调用命令================>"));
    EXPECT_EQ(log.Count("请添加广告预制体"), 2);
    EXPECT_EQ(log.Count("请添加ICON广告预制体"), 1);
    Send("IconSetActive", "true");  // no view, no fallback line
    Send("callSHowPP", "jump");

    auto& hooks = engine.Service<game::ReceiverHooks>();
    std::vector<std::string> seen;
    // The large ad reports NoRecord, and the load failure line is expected in the log further
    // down.
    hooks.showNativeAd = [&](const std::string& p) { seen.push_back("large " + p); return game::NativeAdResult::NoRecord; };
    hooks.showIconNativeAd = [&](const std::string& p) { seen.push_back("icon " + p); return game::NativeAdResult::Shown; };
    hooks.closeNativeAd = [&] { seen.push_back("close"); return true; };
    hooks.setIconNativeGroupActive = [&](bool on) { seen.push_back(on ? "icon on" : "icon off"); };
    hooks.privacyPolicy = [&](bool jump) { seen.push_back(jump ? "openGame" : "showPPScene"); };
    hooks.adMask = [&](const std::string& p) { seen.push_back("mask " + p); };
    hooks.acceptOperate = [&](const std::string& p) { seen.push_back("operate " + p); };
    log.Clear();
    Send("callNaviteData", "a");
    Send("callIconNaviteData", "b");
    Send("hideNavite", "");
    // Only the exact text "true" switches the group on; "True" switches it off.
    Send("IconSetActive", "true");
    Send("IconSetActive", "True");
    // "jump" arrives at the hook as true and "show" as false.
    Send("callSHowPP", "jump");
    Send("callSHowPP", "show");
    Send("abMask", "m");
    Send("callAcceptOperate", "Lucky bag rain");
    EXPECT_THAT(seen, ElementsAre("large a", "icon b", "close", "icon on", "icon off", "openGame", "showPPScene",
                                  "mask m", "operate Lucky bag rain"));
    EXPECT_TRUE(log.Contains("原生加载失败"));
    // Once the hooks are installed, none of the lines about a prefab to be added may appear.
    EXPECT_FALSE(log.Contains("请添加"));
}

TEST_F(ReceiverTest, OpenPrivacyPolicyLoadsThePrivacyScene) {
    engine.scenes().SetBuildList({"KPrivacyPolicy", "MainScene"});
    // The payload plays no part. The scene is already active when the message returns, with no
    // frame in between.
    Send("OpenPrivacyPolicy", "whatever");
    EXPECT_EQ(engine.scenes().activeScene().name, "KPrivacyPolicy");
}

// ---- canvas fitting ---------------------------------------------------------------------------

class FakeCamera : public game::MainCameraView {
public:
    // Plain fields, so a test can set the camera's state directly and read back what the fitting
    // wrote.
    bool ortho = true;
    float size = 5;
    bool orthographic() const override { return ortho; }
    float orthographicSize() const override { return size; }
    void SetOrthographicSize(float value) override { size = value; }
};

class CanvasFittingTest : public ReceiverTest {
protected:
    FakeCamera camera;
    // The hook reads this on each call, so a test can take the camera away partway through.
    bool cameraPresent = true;
    engine::CanvasScaler* scaler = nullptr;
    engine::CanvasScaler* inactiveScaler = nullptr;

    engine::CanvasScaler* MakeCanvas(const char* name) {
        auto* object = engine::GameObject::Create(name, nullptr, true);
        object->AddComponent<engine::Canvas>();
        auto* s = object->AddComponent<engine::CanvasScaler>();
        // The fitting writes 0 or 1, so a value of 0.5 shows that a scaler was not touched.
        s->matchWidthOrHeight = 0.5f;
        return s;
    }
    void SetUp() override {
        ReceiverTest::SetUp();
        engine.Service<game::ReceiverHooks>().mainCamera = [this]() -> game::MainCameraView* {
            return cameraPresent ? &camera : nullptr;
        };
        scaler = MakeCanvas("UI");
        inactiveScaler = MakeCanvas("Hidden");
        // Hidden after its scaler was added, to show that the fitting passes over inactive
        // canvases.
        inactiveScaler->gameObject()->SetActive(false);
        // A later scene load records this from the camera. No load has happened yet, so the base
        // for the camera size is set by hand.
        ClientIdeMessage::OldorthographicSize() = 5;
    }
};

TEST_F(CanvasFittingTest, TheScreenShapeChoosesWidthOrHeightAndTheCameraNeverShrinks) {
    // Below the design ratio of 16/9 the width is matched (0) and the camera grows. For 1080_1920
    // the ratio is 0.5625, so 5 * 1.7778 / 0.5625 is about 15.80; for 1600_1200 it is about 6.67.
    // At 16/9 or wider the height is matched (1) and the size stays 5, where the same formula
    // would make it smaller for 2560_1080.
    struct Case {
        const char* info;
        float match;
        float cameraSize;
    };
    // Design 1920 x 1080: r = 16/9.
    for (auto c : std::vector<Case>{{"1080_1920", 0, 5 * (16.0f / 9.0f) / (1080.0f / 1920.0f)},
                                    {"1920_1080", 1, 5},
                                    {"2560_1080", 1, 5},
                                    {"1600_1200", 0, 5 * (16.0f / 9.0f) / (4.0f / 3.0f)}}) {
        // Put back on every pass, so growth from one case does not carry into the next.
        camera.size = 5;
        Send("AdjustCanvasScalers", c.info);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.info;
        EXPECT_FLOAT_EQ(camera.size, c.cameraSize) << c.info;
    }
    EXPECT_EQ(inactiveScaler->matchWidthOrHeight, 0.5f);
    EXPECT_TRUE(log.Contains("Canvas ReferenceResolution: (1920, 1080)"));

    // An empty message falls back on the size held by Screen, here a tall one with a ratio of
    // 0.45, so the width is matched.
    engine.Service<engine::Screen>().Set(1080, 2400);
    Send("AdjustCanvasScalers", "");
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
}

TEST_F(CanvasFittingTest, MalformedSizesFailWithoutTouchingAnything) {
    camera.size = 5;
    // Both numbers must be present, positive and within range. Zero and negative sizes are refused
    // before a ratio is worked out, and 99999999999 does not fit in 32 bits.
    for (const char* bad : {"1080", "1080x1920", "a_1920", "1080_", "0_1920", "1080_-5", "99999999999_1"})
        Send("AdjustCanvasScalers", bad);
    EXPECT_EQ(Failures(), 7);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(camera.size, 5);
}

TEST_F(CanvasFittingTest, EachLaterSceneLoadRecordsTheAuthoredSizeAndRefits) {
    engine.scenes().SetBuildList({"First", "Second"});
    Frames(1);  // the receiver starts and subscribes
    // Differs from the 5 of the set-up, so finding 8 recorded below shows that the load read the
    // camera.
    camera.size = 8;
    engine.Service<engine::Screen>().Set(1080, 1920);
    // The scaler has to outlive the load, or there would be nothing left to check in the new
    // scene.
    engine::DontDestroyOnLoad(scaler->gameObject());
    engine.scenes().LoadScene("Second");
    Frames(1);
    // The recorded size is the camera's before the refit. Recording it afterwards would store the
    // enlarged value, and each further load would enlarge it again.
    EXPECT_EQ(ClientIdeMessage::OldorthographicSize(), 8);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    // With the base of 8 this comes to about 25.28.
    EXPECT_FLOAT_EQ(camera.size, 8 * (16.0f / 9.0f) / (1080.0f / 1920.0f));

    // No main camera: the load changes nothing.
    cameraPresent = false;
    // Put back to a value the fitting never writes, so any refit by the next load would show.
    scaler->matchWidthOrHeight = 0.5f;
    engine.scenes().LoadScene("First");
    Frames(1);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
}

}  // namespace
