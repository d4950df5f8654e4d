/*
 * Drives the desktop host as the game does: a named call goes in, a tick lets time pass, and the
 * answers are read from an inbox as name and payload pairs. The tests cover the built-in defaults,
 * a settings file that overrides them, broken or unreadable input that falls back to them, and the
 * timing of reward videos. Settings and pictures are written to a scratch folder for each test.
 * The last fixture feeds the default channel to a real scene, to check that the game can use it.
 */
#include "app/DesktopHost.h"

#include "engine/core/Base64.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SystemLanguage.h"
#include "game/host/KPP.h"
#include "game/host/LanguageManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

using engine::HostMessage;
using Messages = std::vector<HostMessage>;
namespace fs = std::filesystem;

class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: the same test may run at once from another build on this machine.
        fs::create_directories(dir / "pics");
    }

    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // A tick of zero seconds is enough for requests that have no delay of their own. TakeAll
    // empties the inbox, so successive calls in one test don't see each other's answers.
    Messages AnswersTo(app::DesktopHost& host, const std::string& method, const std::string& argument = "") {
        host.Call(method, argument);
        host.Tick(0.0f, inbox);
        return inbox.TakeAll();
    }

    testsupport::ScratchFolder dir{"siren-desktop-host"};
    engine::HostInbox inbox;
};

// The settings path doesn't exist, yet each request must still get one answer, as the game waits
// for it. A picture answer is the slot, "_QNV_" and the Base64 data, so "2_QNV_" with nothing
// behind it means no picture for slot 2.
TEST_F(DesktopHostTest, DefaultsAnswerEveryAwaitedRequest) {
    app::DesktopHost host(dir / "missing.json");

    auto channel = AnswersTo(host, "onChannelInfo");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].name, "callChannel");
    auto json = nlohmann::json::parse(channel[0].payload);
    EXPECT_EQ(json["channelName"], "test");
    EXPECT_EQ(json["platform"], "Pc");

    EXPECT_EQ(AnswersTo(host, "CustomizeImg", "2"), (Messages{{"callImgArr", "2_QNV_"}}));
    EXPECT_EQ(AnswersTo(host, "onAbPath"), (Messages{{"callAbPath", "[]"}}));
    auto privacy = AnswersTo(host, "YinSiZhengCeVal");
    ASSERT_EQ(privacy.size(), 1u);
    EXPECT_EQ(privacy[0].name, "callYSVal");
    EXPECT_FALSE(privacy[0].payload.empty());
}

TEST_F(DesktopHostTest, SettingsFileSuppliesChannelPicturesPrivacyAndPaths) {
    // The length is passed because the zero byte in the data would otherwise end the string after
    // 15 bytes. Together with 0xFF it shows that binary content survives the Base64 trip.
    const std::string picture("\x89PNG fake bytes\x00\xFF", 18);
    Write("pics/start.png", picture);
    Write("privacy.txt", "隐私政策 text");
    // The relative paths resolve against the folder of the settings file, not the working
    // directory.
    auto settings = Write("host.json", R"({
        "channel": {"channelName": "oppo", "showExit": true},
        "pictures": {"1": "pics/start.png", "3": "pics/missing.png"},
        "privacyFile": "privacy.txt",
        "abPaths": ["a/b.bundle", "c.bundle"]
    })");
    engine::LogCapture log;
    app::DesktopHost host(settings);

    // The configured channel replaces the default as a whole: the default's "platform" isn't
    // merged in.
    EXPECT_EQ(AnswersTo(host, "onChannelInfo"), (Messages{{"callChannel", R"({"channelName":"oppo","showExit":true})"}}));
    auto start = AnswersTo(host, "CustomizeImg", "1");
    ASSERT_EQ(start.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It has to hold before the next step cuts off those 6 characters to reach the Base64 data.
    ASSERT_EQ(start[0].payload.rfind("1_QNV_", 0), 0u);
    auto decoded = engine::DecodeBase64(start[0].payload.substr(6));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), picture);

    // A configured picture that cannot be read answers as "no picture" and says why.
    EXPECT_EQ(AnswersTo(host, "CustomizeImg", "3"), (Messages{{"callImgArr", "3_QNV_"}}));
    EXPECT_TRUE(log.Contains("missing.png"));

    EXPECT_EQ(AnswersTo(host, "YinSiZhengCeVal"), (Messages{{"callYSVal", "隐私政策 text"}}));
    EXPECT_EQ(AnswersTo(host, "onAbPath"), (Messages{{"callAbPath", R"(["a/b.bundle","c.bundle"])"}}));
}

TEST_F(DesktopHostTest, BrokenSettingsFallBackToDefaultsWithAnErrorLine) {
    const auto defaults = app::DesktopHostSettings::Load(dir / "none.json");
    // Three ways to be wrong: text that isn't JSON, valid JSON that isn't an object, and an object
    // whose values are out of range, unknown or of the wrong type.
    for (const char* text : {"{not json", "[1, 2]", R"({"videoSeconds": -1, "videoOutcome": "maybe", "abPaths": [1]})"}) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        auto settings = app::DesktopHostSettings::Load(Write("host.json", text));
        EXPECT_EQ(settings.channelJson, defaults.channelJson);
        EXPECT_EQ(settings.videoSeconds, defaults.videoSeconds);
        EXPECT_EQ(settings.videoSucceeds, defaults.videoSucceeds);
        EXPECT_EQ(settings.abPathsJson, "[]");
        EXPECT_FALSE(log.Lines().empty());
    }
}

// Whatever the file names, the host reads only a regular file within its size: a folder, a FIFO
// (whose read would hold the game for good) or an oversized file is unreadable, answered with
// the default and an error line naming it. The oversized files are sparse and cost no disk.
TEST_F(DesktopHostTest, OnlyRegularFilesWithinTheirSizeAreRead) {
    struct Kind {
        const char* name;
        // Takes the cap as a parameter because settings text and pictures have different limits;
        // only the oversized kind uses it.
        std::function<void(const fs::path&, std::uintmax_t cap)> make;
    };
    const Kind kinds[] = {
        {"folder", [](const fs::path& p, std::uintmax_t) { fs::create_directory(p); }},
        {"fifo", [](const fs::path& p, std::uintmax_t) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"oversized", [](const fs::path& p, std::uintmax_t cap) {
             std::ofstream(p) << "{}";
             // One byte over the cap, 1048577 for text, so an off-by-one in the size check would
             // show. The stream above is a temporary and is closed before the resize.
             fs::resize_file(p, cap + 1);
         }},
    };
    constexpr std::uintmax_t kTextCap = 1024 * 1024;
    const auto defaults = app::DesktopHostSettings::Load(dir / "none.json");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fs::path odd = dir / (std::string("odd-") + kind.name);
        {
            // First the odd file is the settings file itself, so everything falls back to the
            // defaults.
            engine::LogCapture log;
            kind.make(odd, kTextCap);
            auto settings = app::DesktopHostSettings::Load(odd);
            EXPECT_EQ(settings.channelJson, defaults.channelJson);
            EXPECT_EQ(settings.privacyText, defaults.privacyText);
            EXPECT_TRUE(log.Contains(odd.string() + " is unreadable")) << testing::PrintToString(log.Lines());
            // Removed at the end of each block because the next one makes the same path again, and
            // mkfifo fails on a path that exists.
            fs::remove_all(odd);
        }
        {
            // Next a good settings file names it as the privacy text. Only that entry falls back;
            // videoSeconds from the same file must still be taken.
            engine::LogCapture log;
            kind.make(odd, kTextCap);
            auto settings = app::DesktopHostSettings::Load(
                Write("host.json", R"({"privacyFile": ")" + odd.string() + R"(", "videoSeconds": 0.5})"));
            EXPECT_EQ(settings.privacyText, defaults.privacyText);
            EXPECT_EQ(settings.videoSeconds, 0.5f);
            EXPECT_TRUE(log.Contains(odd.string())) << testing::PrintToString(log.Lines());
            fs::remove_all(odd);
        }
        {
            // Last it is a picture, set directly in the settings without loading a file, and held
            // to the image limit instead of the text limit.
            engine::LogCapture log;
            kind.make(odd, engine::kMaxImageBytes);
            app::DesktopHostSettings settings;
            settings.pictures["1"] = odd;
            app::DesktopHost host(settings);
            EXPECT_EQ(AnswersTo(host, "CustomizeImg", "1"), (Messages{{"callImgArr", "1_QNV_"}}));
            EXPECT_TRUE(log.Contains(odd.string())) << testing::PrintToString(log.Lines());
            fs::remove_all(odd);
        }
    }
}

TEST_F(DesktopHostTest, RewardVideosAnswerOnceAfterTheirDelay) {
    struct Case {
        const char* settings;
        const char* method;
        const char* answer;
        float seconds;
    };
    for (const Case& c : {Case{"{}", "TestADShowVideo", "callMsg", 1.0f},
                          Case{R"({"videoOutcome": "fail", "videoSeconds": 2.5})", "ADShowVideo", "callFail", 2.5f}}) {
        SCOPED_TRACE(c.settings);
        app::DesktopHost host(Write("host.json", c.settings));
        // The two ticks straddle the delay: for 2.5 seconds they reach 2.25, where nothing may
        // have arrived, and then 2.75, where the answer must be there.
        host.Call(c.method, "Coins");
        host.Tick(c.seconds * 0.9f, inbox);
        EXPECT_TRUE(inbox.Empty());
        EXPECT_TRUE(host.VideoShowing());
        host.Tick(c.seconds * 0.2f, inbox);
        auto answers = inbox.TakeAll();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].name, c.answer);
        EXPECT_FALSE(answers[0].payload.empty());  // an empty success payload would not count
        EXPECT_FALSE(host.VideoShowing());
        // A long extra tick proves that a finished video doesn't report again.
        host.Tick(10.0f, inbox);
        EXPECT_TRUE(inbox.Empty());
    }
}

TEST_F(DesktopHostTest, OtherAnswersDoNotWaitForAPlayingVideo) {
    app::DesktopHost host(dir / "none.json");
    host.Call("TestADShowVideo", "Coins");
    host.Call("onChannelInfo", "");
    // 0.1 seconds is well inside the default video of 1 second, so the channel answer must
    // overtake the video that was started before it.
    host.Tick(0.1f, inbox);
    auto answers = inbox.TakeAll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "callChannel");

    // Skipping counts as a failure even though the default outcome is success, and the answer
    // comes without waiting for the rest of the video.
    host.SkipVideo();
    host.Tick(0.0f, inbox);
    auto skipped = inbox.TakeAll();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].name, "callFail");
}

// None of these calls puts an answer in the inbox, not even after a full second. A method the host
// doesn't know is logged in the same "host: method argument" form rather than rejected.
TEST_F(DesktopHostTest, QuitAndUnansweredCallsAreTakenAndLogged) {
    engine::LogCapture log;
    app::DesktopHost host(dir / "none.json");
    host.Call("ADShowAlert", "金币不足");
    host.Call("reportAdShow", "ad-7");
    host.Call("NoSuchHostMethod", "x");
    EXPECT_FALSE(host.QuitRequested());
    host.Call("ADShowQuit", "");
    host.Tick(1.0f, inbox);

    EXPECT_TRUE(host.QuitRequested());
    EXPECT_TRUE(inbox.Empty());
    EXPECT_TRUE(log.Contains("host: ADShowAlert 金币不足"));
    EXPECT_TRUE(log.Contains("host: reportAdShow ad-7"));
    EXPECT_TRUE(log.Contains("host: NoSuchHostMethod x"));
}

// The desktop stand-in answers with its default channel when no settings file says otherwise;
// a player there must see a badge too, not the hidden one an out-of-range number gives.
class DesktopChannelGateTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreIn(engine, dir);
        engine.Service<engine::SystemLanguage>().Set(engine::Language::English);
        // The order matters: the test loads scene 0, which is the first name here.
        engine.scenes().SetBuildList({"PrivacyGate", "MainScene", "KPrivacyPolicy"});
    }
    testsupport::ScratchFolder dir{"siren-desktop-gate"};
};

TEST_F(DesktopChannelGateTest, TheDefaultChannelShowsAnAgeBadge) {
    // The agreement has to be stored before the scene loads, because the gate reads its decision
    // on the first frame.
    engine.prefs().SetString("Agree to the privacy policy", "Agreed");
    host.Answer("onChannelInfo", "callChannel", app::DesktopHostSettings::Load(dir / "no-settings.json").channelJson);
    engine.scenes().LoadScene(0);
    Frames(3);  // the gate decides on its first frame; the answer arrives on the next
    auto* gate = engine::FindObjectOfType<game::KPP>();
    ASSERT_NE(gate, nullptr);
    // Both checks are needed: a badge object can be active and still have no sprite to draw.
    EXPECT_TRUE(gate->AGE->gameObject()->activeSelf());
    EXPECT_NE(gate->AGE->currentSprite(), nullptr);
}

}  // namespace
