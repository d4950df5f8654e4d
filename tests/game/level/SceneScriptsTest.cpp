/*
 * Drives the small scene scripts one at a time on objects built by hand, with no level run behind
 * them, and checks what they leave in the preferences, on the objects and in the list of loaded
 * scenes. A script does its first work in the frame after its component is added, so the tests lay
 * out objects, flags and time scale first and then run a frame. Scene changes are seen through the
 * load callback, which records names in order. Preferences and the GameManager are shared state,
 * so each test sets the values it depends on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/BlinkEffect.h"
#include "game/level/LockInApps.h"
#include "game/level/MainMenu.h"
#include "game/level/NextLEvel.h"
#include "game/level/Rotatloop.h"
#include "game/level/Rotatloop1.h"
#include "game/level/Scene1.h"
#include "game/level/SelectioScript.h"
#include "game/level/roatate.h"
#include "game/progress/GameManager.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using engine::GameObject;

// Stands in for the one component of the game with a `load` operation.
class LoadProbe : public engine::Component {
public:
    int loads = 0;
    // Counts calls, so a test can tell one call from none or from several.
    void load() { ++loads; }
};
// Registers the method under the name "load", so a script can call it without knowing this type.
SIREN_COMPONENT(LoadProbe, engine::NoBase) { t.Operation("load", &LoadProbe::load); }

class SceneScriptsTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        sceneLoads = engine.scenes().AddSceneLoaded([this](const engine::Scene& scene) { loads.push_back(scene.name); });
    }
    void TearDown() override {
        // The callback writes into loads through this, so it is removed before the fixture is torn
        // down.
        engine.scenes().RemoveSceneLoaded(sceneLoads);
        LevelTest::TearDown();
    }
    // An angle in degrees as -180..180.
    static float Signed(float degrees) { return std::remainder(degrees, 360.0f); }
    // Flag(2) is "LEVEL_2_LOCKED"; a stored 1 means locked and 0 means open.
    static std::string Flag(int level) { return "LEVEL_" + std::to_string(level) + "_LOCKED"; }
    void RunLockInApps() {
        // Each call makes a new object, so the script's start runs again on the preferences the
        // previous run left.
        GameObject::Create("Locks")->AddComponent<game::LockInApps>();
        Frames(1);
    }
    int sceneLoads = 0;
    std::vector<std::string> loads;
};

TEST_F(SceneScriptsTest, TheLegacyLockFlagsAreWrittenOnlyWhileTheMarkerIsNotOne) {
    auto& prefs = engine.prefs();
    RunLockInApps();
    EXPECT_EQ(prefs.GetInt("first_time_lock_items"), 1);
    // The default of -1 tells a missing flag from a stored 0.
    EXPECT_EQ(prefs.GetInt(Flag(1), -1), 0);
    for (int level = 2; level <= 15; ++level) EXPECT_EQ(prefs.GetInt(Flag(level), -1), 1) << level;
    EXPECT_FALSE(prefs.HasKey(Flag(16)));

    // Set to a value the script would not write for level 2, so a second write would show as a 1.
    prefs.SetInt(Flag(2), 0);
    RunLockInApps();
    EXPECT_EQ(prefs.GetInt(Flag(2)), 0) << "a second run writes nothing";

    prefs.SetInt("first_time_lock_items", 2);
    RunLockInApps();
    EXPECT_EQ(prefs.GetInt(Flag(2)), 1) << "any other marker value writes them all again";
    EXPECT_EQ(prefs.GetInt("first_time_lock_items"), 1);
}

// An overlay stays where the stored flag is exactly 1; 0, 7 and no flag at all each hide it. Level
// 1 gets no flag here either, yet its overlay stays, so the script leaves that one alone.
TEST_F(SceneScriptsTest, TheLegacyLevelSelectHidesTheOverlaysOfUnlockedLevelsAndTurnsPages) {
    auto& prefs = engine.prefs();
    prefs.SetInt(Flag(2), 1);
    prefs.SetInt(Flag(3), 0);
    prefs.SetInt(Flag(4), 7);
    // Level 5 has no flag at all.
    for (int level = 6; level <= 15; ++level) prefs.SetInt(Flag(level), 1);

    // The script finds this object by its name and keeps it in pleaswait, so it has to exist
    // before the first frame.
    auto* loading = GameObject::Create("loading");
    auto page = [](const char* name) { return GameObject::Create(name); };
    auto* select = GameObject::Create("Select")->AddComponent<game::SelectioScript>();
    select->level1 = page("Page1");
    select->level2 = page("Page2");
    select->left = page("Left");
    select->right = page("Right");
    // Index 0 holds level 1, so level n is at n - 1.
    for (int level = 1; level <= 15; ++level) select->locked.push_back(GameObject::Create("Lock" + std::to_string(level)));
    // Stopped on purpose, so the check below shows that the script sets normal speed.
    engine.time().timeScale = 0;
    Frames(1);

    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(select->pleaswait.Get(), loading);
    EXPECT_FALSE(loading->activeSelf());
    const bool overlayShown[] = {true, true, false, false, false, true};  // levels 1 to 6
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(select->locked[level - 1]->activeSelf(), overlayShown[level - 1]) << "level " << level;

    // All four objects start out active, so next() has to switch two of them off itself. It hides
    // Left and Page1; back() turns all four round.
    select->next();
    EXPECT_FALSE(select->left->activeSelf());
    EXPECT_TRUE(select->right->activeSelf());
    EXPECT_TRUE(select->level2->activeSelf());
    EXPECT_FALSE(select->level1->activeSelf());
    select->back();
    EXPECT_TRUE(select->left->activeSelf());
    EXPECT_FALSE(select->right->activeSelf());
    EXPECT_FALSE(select->level2->activeSelf());
    EXPECT_TRUE(select->level1->activeSelf());
}

TEST_F(SceneScriptsTest, TheIntroSlidesTheVehicleSwapsTheCharactersAndCallsLoadWhenTheSlideEnds) {
    auto* stage = GameObject::Create("Stage");
    auto* car = GameObject::Create("Car", stage->transform());
    // The slide works on the local position: x runs from 5 to 0.8786774 and z from 5 to -3.92,
    // while y keeps its 0.5.
    car->transform()->SetLocalPosition({5, 0.5f, 5});
    auto* man = GameObject::Create("Man");
    auto* man2 = GameObject::Create("Man2");
    man2->SetActive(false);
    auto* host = GameObject::Create("Intro");
    auto* intro = host->AddComponent<game::Scene1>();
    intro->car = car;
    intro->man = man;
    intro->man2 = man2;
    // The probe sits on the same object as the intro, where the intro's call to load reaches it.
    auto* probe = host->AddComponent<LoadProbe>();
    Frames(1);

    RunSeconds(0.5f);
    // Half of the one-second slide is done, so x should be near the midpoint of its ends, about
    // 2.94.
    EXPECT_NEAR(car->transform()->localPosition().x, (5 + 0.8786774f) / 2, 0.1f) << "linear";
    EXPECT_TRUE(man->activeSelf());
    EXPECT_EQ(probe->loads, 0);
    // The swap and the end of the slide come at about one second, neither waiting for the other.
    RunSeconds(0.6f);
    EXPECT_FALSE(man->activeSelf());
    EXPECT_TRUE(man2->activeSelf());
    // Exactly one call: the slide's end must not ask for the load again in later frames.
    EXPECT_EQ(probe->loads, 1);
    const engine::Vec3 parked = car->transform()->localPosition();
    EXPECT_NEAR(parked.x, 0.8786774f, 1e-4f);
    EXPECT_NEAR(parked.y, 0.5f, 1e-4f);
    EXPECT_NEAR(parked.z, -3.92f, 1e-4f);
}

TEST_F(SceneScriptsTest, TheLegacyLoadShowsPleaseWaitWhileTheLevelSceneLoadsInTheBackground) {
    engine::Ref<GameObject> loading = GameObject::Create("loading");
    auto* select = GameObject::Create("Select")->AddComponent<game::SelectioScript>();
    // The script's first frame hides the "loading" object; load() then has something to show
    // again.
    Frames(1);
    EXPECT_FALSE(loading->activeSelf());
    select->load();
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(loads.empty()) << "the current scene stays while the next one loads";
    RunSeconds(0.1f);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene"}) << "build position 3";
}

TEST_F(SceneScriptsTest, TheLegacyPlayButtonOpensBuildPositionTwoUnlessTheMenuIsLocked) {
    auto* menu = GameObject::Create("Menu")->AddComponent<game::MainMenu>();
    // The flag acts as a lock: while it is true, PlayBtnUp() asks for no scene.
    game::GameManager::Instance().ismenuclickable = true;
    menu->PlayBtnUp();
    Frames(1);
    EXPECT_TRUE(loads.empty());
    game::GameManager::Instance().ismenuclickable = false;
    menu->PlayBtnUp();
    Frames(1);
    EXPECT_EQ(loads, std::vector<std::string>{"LoadHomeScene"});
}

TEST_F(SceneScriptsTest, TheLegacyLoadersGoByBuildPositionAtOnceOrInTheBackground) {
    // A load at once has switched after the frame it was asked in; a background one reads ahead
    // for that frame and switches in the next.
    struct Case {
        const char* label;
        std::function<void()> ask;
        const char* scene;
        // True when the switch comes one frame later than that of a load at once.
        bool background;
    };
    // The NextLEvel case calls nothing, because adding the component is enough to make it load.
    const Case cases[] = {
        {"backbtn",
         [] { GameObject::Create("Select")->AddComponent<game::SelectioScript>()->backbtn(); },
         "MainScene", false},
        {"NextLEvel", [] { GameObject::Create("Next")->AddComponent<game::NextLEvel>(); }, "LoadScene", true},
        {"load", [] { GameObject::Create("Select")->AddComponent<game::SelectioScript>()->load(); }, "GameScene",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        loads.clear();
        c.ask();
        Frames(1);
        // This is the frame that tells the two kinds apart: a load at once is already recorded, a
        // background one is not.
        EXPECT_EQ(loads.empty(), c.background);
        Frames(1);
        // Comparing the whole list also catches a second load of the same scene.
        EXPECT_EQ(loads, std::vector<std::string>{c.scene});
    }
}

TEST_F(SceneScriptsTest, DecorationsMoveAsLaidOut) {
    // One degree per frame, whatever the frame time.
    auto* spinner = GameObject::Create("Spinner");
    spinner->AddComponent<game::roatate>();
    // The two runs differ in frame time to prove the claim: a spin of 30 degrees per second would
    // reach 30 after the first run but only 45 after the second, not 60.
    Frames(30, 1.0f / 30.0f);
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 30.0f, 1e-2f);
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 60.0f, 1e-2f);

    // Swings to its angle and back with a leg time drawn once from its range.
    struct Case {
        const char* label;
        bool other;
        float angle, shortest, longest;
        float yaw = 0;  // only the angle about x swings; a turned object keeps its heading
    };
    const Case cases[] = {{"Rotatloop", false, 70, 1, 13},
                          {"Rotatloop1", true, -70, 3, 10},
                          {"Rotatloop turned", false, 70, 1, 13, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The script draws its leg time from engine.random(). A separate generator with the same
        // seed gives the same first draw, so the test knows the time in advance; this holds only
        // while nothing else draws in between.
        engine.random().Seed(7);
        const float leg = engine::Random(7).Range(c.shortest, c.longest);
        auto* swinger = GameObject::Create(c.label);
        // Turned before the component is added, so the script finds the heading it has to keep.
        swinger->transform()->SetRotation(engine::Quat::Euler({0, c.yaw, 0}));
        if (c.other)
            swinger->AddComponent<game::Rotatloop1>();
        else
            swinger->AddComponent<game::Rotatloop>();
        // The first frame starts the swing; the leg is timed from there, and the tolerance of one
        // degree covers a frame more or less.
        Frames(1);
        RunSeconds(leg);
        EXPECT_NEAR(Signed(swinger->transform()->eulerAngles().x), c.angle, 1.0f);
        EXPECT_NEAR(Signed(swinger->transform()->eulerAngles().y), c.yaw, 1.0f);
        // The same leg again, since the way back takes the time already drawn and not a new one.
        RunSeconds(leg);
        EXPECT_NEAR(Signed(swinger->transform()->eulerAngles().x), 0.0f, 1.0f) << "and back";
    }

    // Blinks a tenth of a second on, a tenth off.
    auto* light = GameObject::Create("Blinker");
    auto* sprite = light->AddComponent<engine::MeshRenderer>();
    light->AddComponent<game::BlinkEffect>();
    Frames(1);
    EXPECT_EQ(sprite->color.a, 1.0f);
    // The checks fall at about 0.12 s and 0.22 s, a little past the switches at 0.1 s and 0.2 s,
    // so frame rounding cannot put them on the wrong side.
    RunSeconds(0.12f);
    EXPECT_EQ(sprite->color.a, 0.0f);
    RunSeconds(0.1f);
    EXPECT_EQ(sprite->color.a, 1.0f);
}

}  // namespace
