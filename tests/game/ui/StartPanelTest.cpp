#include "game/ui/StartPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneManager.h"
#include "game/level/StartScene.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::StartPanel;
using game::UIManager;
using ::testing::ElementsAre;

// One white pixel.
const char* kPicturePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// The game between the privacy gate and the menu: the receiver of the gate scene, the scripted
// host, the silent audio output and a preference file of its own.
class StartTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreIn(engine, dir);
        engine.scenes().SetBuildList({"KPrivacyPolicy", "StartScene", "MainScene"});
        out = &engine.Service<engine::AudioService>().UseNull();
        engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
        Frames(1);
    }

    void AnswerPicture(const std::string& base64) { host.Answer("CustomizeImg", "callImgArr", "{arg}_QNV_" + base64); }
    std::vector<std::string> AdCalls() const {
        std::vector<std::string> ads;
        for (const auto& call : host.Calls())
            if (call.method == "ADShowNative" || call.method == "CustomizeImg")
                ads.push_back(call.method + "(" + call.argument + ")");
        return ads;
    }
    StartPanel* Panel() { return static_cast<StartPanel*>(UIManager::Instance().Find("StartPanel")); }

    testsupport::ScratchFolder dir{"siren-start"};
    engine::NullAudioBackend* out = nullptr;
};

TEST_F(StartTest, TheSplashAsksForPictureOneAndRunsItsBarForThreePointTwoSeconds) {
    struct Case {
        const char* label;
        std::string picture;  // what the host sends for the start picture
        const char* line;
        engine::Color background;
    };
    const Case cases[] = {
        {"custom picture", kPicturePng, "已获得图片", engine::Color::White()},
        {"no usable picture", "aGVsbG8=", "未获得开始页面图片", engine::Color{0, 0, 0, 1}},
        // No data and no default picture for the slot on this receiver.
        {"nothing sent", "", "未获得开始页面图片", engine::Color{0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AnswerPicture(c.picture);
        int menuLoads = 0;
        int listener = engine.scenes().AddSceneLoaded([&](const engine::Scene& scene) {
            if (scene.name == "MainScene") ++menuLoads;
        });
        size_t before = AdCalls().size();
        log.Clear();
        StartPanel* panel = UIManager::Instance().ShowPanel<StartPanel>();
        Frames(1);  // first activation: Init asks for the picture

        auto calls = AdCalls();
        EXPECT_THAT(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
                    ElementsAre("ADShowNative(106)", "ADShowNative(102)", "CustomizeImg(1)"));
        EXPECT_FALSE(panel->slider->gameObject()->activeSelf());
        EXPECT_EQ(panel->slider->value, 0.0f);
        EXPECT_EQ(panel->loadText->color.a, 0.0f);
        EXPECT_EQ(panel->fillImg->color.a, 0.0f);

        Frames(1);  // the answer arrives
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(panel->bgImg->color, c.background);
        EXPECT_EQ(panel->bgImg->currentSprite() != nullptr, c.picture == kPicturePng);

        RunSeconds(0.25f);
        EXPECT_TRUE(panel->slider->gameObject()->activeSelf());
        RunSeconds(0.45f);  // half way through both fades: out-circular is well past half
        EXPECT_NEAR(panel->loadText->color.a, 0.866f, 0.05f);
        EXPECT_NEAR(panel->fillImg->color.a, 0.866f, 0.05f);
        RunSeconds(1.45f);  // fill faded in, first stage about done
        EXPECT_NEAR(panel->slider->value, 0.6f, 0.05f);
        EXPECT_NEAR(panel->loadText->color.a, 1.0f, 1e-4f);
        EXPECT_NEAR(panel->fillImg->color.a, 1.0f, 1e-4f);
        RunSeconds(0.9f);
        EXPECT_EQ(menuLoads, 0) << "still on the splash at 3.05 s";
        EXPECT_EQ(AdCalls().back(), "CustomizeImg(1)");

        const size_t beforeLoad = AdCalls().size();
        RunSeconds(0.25f);
        EXPECT_EQ(menuLoads, 1);
        // The menu scene that follows places its own ads after the splash's last one.
        ASSERT_GT(AdCalls().size(), beforeLoad);
        EXPECT_EQ(AdCalls()[beforeLoad], "ADShowNative(144)");
        RunSeconds(0.6f);
        EXPECT_EQ(Panel(), nullptr) << "hidden and removed after the scene change";
        engine.scenes().RemoveSceneLoaded(listener);
    }
}

TEST_F(StartTest, WithoutAnAnswerTheSplashStays) {
    host.Silent("CustomizeImg");
    StartPanel* panel = UIManager::Instance().ShowPanel<StartPanel>();
    RunSeconds(10);
    EXPECT_FALSE(panel->slider->gameObject()->activeSelf());
    EXPECT_EQ(Panel(), panel);
    EXPECT_FALSE(engine.scenes().loadPending());
}

TEST_F(StartTest, TheStartSceneStartsTheMusicAndTheSplashAtNormalSpeed) {
    AnswerPicture(kPicturePng);
    engine.time().timeScale = 0;
    engine.scenes().LoadScene("StartScene");
    Frames(2);

    EXPECT_EQ(engine.time().timeScale, 1.0f);
    const engine::PlayRecord* music = out->Last("Sounds/BGM");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->audible());
    EXPECT_TRUE(music->loop);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->gameObject()->activeInHierarchy());

    // The sound player and the music go on into the menu.
    RunSeconds(4);
    EXPECT_EQ(engine.scenes().activeScene().name, "MainScene");
    EXPECT_TRUE(out->Last("Sounds/BGM")->audible());
    EXPECT_EQ(out->PlaysOf("Sounds/BGM").size(), 1u);
    EXPECT_NE(game::BKMusic::instance().Get(), nullptr);
}

}  // namespace
