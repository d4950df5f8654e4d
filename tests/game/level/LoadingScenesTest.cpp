/*
 * Runs the two loading scenes against a scripted host and checks what they leave on the canvas,
 * which scene they hand over to and when. The host's reply to the picture request starts the
 * loading bar, which ends 3.2 s later; with no reply the panel first waits 5 s. The fixture
 * records each scene load by name, so a test can check both the order of scenes and the moment of
 * the switch. A host reply has to be set up before Enter(), because the loading scene sends its
 * request soon after it starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/RenderService.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/ClientIdeSystem.h"
#include "game/level/GamePanel.h"
#include "game/level/LoadPanel.h"
#include "game/level/LostPanel.h"
#include "game/level/PausePanel.h"
#include "game/level/WinPanel.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using game::LoadPanel;

// One white pixel.
const char* kPicturePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

class LoadingScenesTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        sceneLoads = engine.scenes().AddSceneLoaded([this](const engine::Scene& scene) { loads.push_back(scene.name); });
    }
    void TearDown() override {
        // The callback captures this, so it is removed while the fixture is still whole.
        engine.scenes().RemoveSceneLoaded(sceneLoads);
        LevelTest::TearDown();
    }
    // What a level run leaves on the canvas when the player leaves it from the pause panel.
    void LeaveALevelRun() {
        EnterLevel(3);
        // Lets the level run on so that its own panels are on the canvas before the result and
        // pause panels open over them.
        RunSeconds(4.5f);
        ui().ShowPanel<game::LostPanel>();
        ui().ShowPanel<game::PausePanel>();
        Frames(1);
    }
    void Enter(const char* loadingScene) {
        // Earlier loads are dropped, so loads begins with the loading scene itself and any entry
        // after it is where that scene led.
        loads.clear();
        engine.scenes().LoadScene(loadingScene);
        Frames(1);
    }
    // Looked up afresh at each use because the panel goes away after its hide; a null result stays
    // null through the cast, which is how the tests see that it is gone.
    LoadPanel* Panel() { return static_cast<LoadPanel*>(ui().Find("LoadPanel")); }

    int sceneLoads = 0;
    std::vector<std::string> loads;
};

TEST_F(LoadingScenesTest, TheLoadingSceneClearsTheLevelPanelsAndStartsTheChosenLevel) {
    host.Answer("CustomizeImg", "callImgArr", "{arg}_QNV_" + std::string(kPicturePng));
    LeaveALevelRun();
    // The pause panel has stopped game time; the check after Enter() shows that the loading scene
    // sets it running again.
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    Enter("LoadScene");
    Frames(1);  // the scene's entry starts

    EXPECT_EQ(engine.time().timeScale, 1.0f);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->gameObject()->activeSelf());
    // Until the host has answered, the background is plain black and the bar is hidden. Once the
    // picture is there, the tint turns white, which shows it in its own colours, and the bar
    // appears.
    EXPECT_EQ(Panel()->bgImg->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_FALSE(Panel()->slider->gameObject()->activeSelf());
    EXPECT_EQ(HostCalls("CustomizeImg", "2"), 1);
    EXPECT_EQ(HostCalls("ADShowNative", "102"), 1);
    RunSeconds(1);
    // The mission message was never confirmed: it must not wait over the next screens either.
    for (const char* leftover : {"WinPanel", "LostPanel", "PausePanel", "GamePanel", "MsgPanel"})
        EXPECT_EQ(ui().Find(leftover), nullptr) << leftover;
    EXPECT_NE(Panel()->bgImg->currentSprite(), nullptr) << "the host's loading picture";
    EXPECT_EQ(Panel()->bgImg->color, engine::Color::White());
    EXPECT_TRUE(Panel()->slider->gameObject()->activeSelf());

    // With the second above this makes 3.1 s, just short of the bar's end; the next 0.2 s reach
    // 3.3 s and so pass it.
    RunSeconds(2.1f);  // 3.2 s after the answer
    EXPECT_EQ(loads, std::vector<std::string>{"LoadScene"}) << "still loading";
    RunSeconds(0.2f);
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadScene", "GameScene"}));
    // The 3 is the level chosen by EnterLevel(3) in LeaveALevelRun(), carried across the scene
    // change.
    EXPECT_TRUE(log.Contains("关卡:3"));
    EXPECT_EQ(HostCalls("ADShowNative", "144"), 1);
    RunSeconds(1);
    EXPECT_EQ(Panel(), nullptr) << "the loading panel goes once the level is there";
    EXPECT_TRUE(Shown<game::GamePanel>()) << "a fresh heads-up panel";
}

// Per drawn frame, the panel (the canvas child) each UI draw belongs to, in drawing order.
class PanelDrawOrder : public engine::Renderer {
public:
    explicit PanelDrawOrder(std::vector<std::vector<std::string>>& frames) : frames_(frames) {}
    void Draw(const engine::RenderFrame& frame) override {
        // One entry per frame, even when the frame holds no UI draw, so an index into frames_ is a
        // frame number.
        auto& order = frames_.emplace_back();
        for (const engine::UiDraw& draw : frame.ui) {
            // The loop climbs until the parent is the root: a draw at Canvas/LoadPanel/Slider
            // counts as LoadPanel.
            const engine::Transform* t = draw.object->transform();
            while (t->parent() && t->parent()->parent()) t = t->parent();
            // Only neighbouring repeats are merged. A panel drawn in two stretches with another
            // between them is listed twice, and the test relies on that.
            if (order.empty() || order.back() != t->gameObject()->name()) order.push_back(t->gameObject()->name());
        }
    }

private:
    std::vector<std::vector<std::string>>& frames_;
};

// The level shows its heads-up panel while the loading picture is still sliding away: in every
// frame drawn, the picture is drawn over the driving controls, until it is gone.
TEST_F(LoadingScenesTest, TheLoadingPictureLeavesOverTheDrivingControls) {
    Enter("LoadScene");
    Frames(1);
    RunSeconds(3.1f);
    std::vector<std::vector<std::string>> frames;
    // Recording starts at about 3.1 s, shortly before the bar ends, so the whole change to the
    // level is captured.
    engine.Service<engine::RenderService>().SetRenderer(std::make_unique<PanelDrawOrder>(frames));
    RunSeconds(1);
    // The recorder refers to the local frames, so it is taken out before that vector goes out of
    // scope.
    engine.Service<engine::RenderService>().SetRenderer(nullptr);
    EXPECT_EQ(Panel(), nullptr);
    int framesWithBoth = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        auto load = std::find(frames[f].begin(), frames[f].end(), "LoadPanel");
        if (load == frames[f].end() || std::find(frames[f].begin(), frames[f].end(), "GamePanel") == frames[f].end()) continue;
        ++framesWithBoth;
        // std::find gives the first LoadPanel entry, so this fails when a panel is drawn after the
        // picture and also when one is drawn between two parts of it.
        EXPECT_EQ(load, frames[f].end() - 1) << "frame " << f << ": something is drawn over the loading picture";
    }
    // Without this the loop could pass having compared nothing, if the two panels never shared a
    // frame.
    EXPECT_GT(framesWithBoth, 5) << "the loading picture's hide runs over the level";
}

TEST_F(LoadingScenesTest, WithoutAHostPictureTheTemplatesOwnBackgroundIsUsed) {
    struct Case {
        const char* label;
        bool answers;
        float until;  // seconds from the scene's start to the end of the bar
    };
    // Both cases end with the same log message and scene; only the start of the bar differs. A
    // useless answer starts it at once (3.2 s), silence after the wait (8.2 s).
    const Case cases[] = {{"an answer that is no picture", true, 3.2f},
                          {"no answer at all: the panel waits 5 s for it", false, 5.0f + 3.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.answers)
            host.Answer("CustomizeImg", "callImgArr", "{arg}_QNV_aGVsbG8=");
        else
            host.Silent("CustomizeImg");
        log.Clear();
        Enter("LoadHomeScene");
        Frames(1);
        // Stops 0.2 s before the expected end and then runs 0.3 s: for the first case that checks
        // 3.0 s and 3.3 s, for the second 8.0 s and 8.3 s.
        RunSeconds(c.until - 0.2f);
        EXPECT_EQ(loads, std::vector<std::string>{"LoadHomeScene"});
        RunSeconds(0.3f);
        EXPECT_EQ(loads, (std::vector<std::string>{"LoadHomeScene", "MainScene"}));
        EXPECT_TRUE(log.Contains("未获得加载页面图片"));
        // This line is logged on the way to a level, and the way home must not write it.
        EXPECT_FALSE(log.Contains("关卡:"));
        RunSeconds(1);
        EXPECT_EQ(Panel(), nullptr);
    }
}

TEST_F(LoadingScenesTest, ALoadingScreenThatGaveUpLeavesThePictureQueueToTheAskersAfterIt) {
    const char* picture = "{arg}_QNV_";
    struct Case {
        const char* label;
        const char* answer;  // nullptr: the host never answers
    };
    const Case cases[] = {{"an answer that does not decode", "2_QNV_%%%%"}, {"an answer that is lost", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.answer)
            host.Answer("CustomizeImg", "callImgArr", c.answer);
        else
            host.Silent("CustomizeImg");
        Enter("LoadHomeScene");
        Frames(2);
        // Changed only after the loading screen's request has gone out, so that request keeps its
        // bad or lost answer and later ones get a real picture.
        host.Answer("CustomizeImg", "callImgArr", picture + std::string(kPicturePng));
        RunSeconds(5.0f + 3.2f + 0.1f);
        ASSERT_EQ(loads, (std::vector<std::string>{"LoadHomeScene", "MainScene"}));
        // A request left in the queue would be first in line for the next answer and take the
        // picture meant for the menu.
        EXPECT_TRUE(game::ClientIdeMessage::Instance()->ActionIMG.empty()) << "the request that gave up is gone";

        // The menu's own request is answered with its own picture.
        std::vector<game::Picture> menu;
        game::ClientIdeSystem::Control("CustomizeImg", 3, game::PictureCallback([&](game::Picture p) { menu.push_back(p); }));
        Frames(2);
        ASSERT_EQ(menu.size(), 1u);
        EXPECT_NE(menu[0], nullptr);

        // And the next loading screen takes its 3.2 s again.
        Enter("LoadHomeScene");
        Frames(1);
        // A screen that had to sit out the 5 s wait again would need 8.2 s and would still be
        // loading here.
        RunSeconds(3.2f + 0.1f);
        EXPECT_EQ(loads, (std::vector<std::string>{"LoadHomeScene", "MainScene"}));
        RunSeconds(1);
    }
}

}  // namespace
