#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/GameProbe.h"
#include "app/KeyboardDriving.h"
#include "app/PanelKeys.h"
#include <SDL.h>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/platform/SdlPlatform.h"
#include "game/level/GamePanel.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// Level 1 played headless up to the point where the player has the vehicle; keys then go in
// through KeyboardDriving and the scenario runner runs the frames.
class KeyboardDrivingTest : public ::testing::Test {
protected:
    testsupport::ScratchFolder folder{"siren-keys"};
    std::unique_ptr<engine::Engine> engine;
    std::ostringstream report;
    std::unique_ptr<game::ScenarioRunner> runner;
    std::unique_ptr<app::KeyboardDriving> keyboard;
    std::unique_ptr<app::PanelKeys> panels;
    std::unique_ptr<engine::SdlPlatform> platform;

    void SetUp() override {
        engine = std::make_unique<engine::Engine>();
        testsupport::UseStoreIn(*engine, folder);
        game::ScenarioOptions options;
        options.probes = app::GameProbes();
        runner = std::make_unique<game::ScenarioRunner>(*engine, report, std::move(options));
        keyboard = std::make_unique<app::KeyboardDriving>(*engine);
        panels = std::make_unique<app::PanelKeys>(*engine);
        // The event pump as the window has it, with SDL's events handed in directly.
        platform = std::make_unique<engine::SdlPlatform>(*engine);
        platform->onKey = [this](const char* key, bool down) {
            keyboard->OnKey(key, down);
            panels->OnKey(key, down);
        };
    }
    void TearDown() override {
        platform.reset();
        panels.reset();
        keyboard.reset();
        runner.reset();
        engine.reset();
    }

    void Play(const std::string& script) {
        report.str({});
        auto result = runner->Run(game::ScenarioScript::Parse(script));
        EXPECT_EQ(result.failed, 0) << report.str();
    }
    void ToTheMenu() {
        Play("pref \"Agree to the privacy policy\" text Agreed\n"
             "start\n"
             "until panel MainPanel shown within 15\n"
             "run 1\n");
    }
    // From the menu into level 1, its mission message confirmed: the player has the vehicle.
    void IntoTheLevel() {
        Play("tap MainPanel.playOneBtn\n"
             "until panel LevelPanel shown within 5\n"
             "run 1\n"
             "tap LevelPanel.levelButtons[0]\n"
             "until scene GameScene within 20\n"
             "until panel MsgPanel shown within 10\n"
             "run 0.5\n"
             "tap MsgPanel.okBtm\n"
             "run 0.5\n");
    }
    // A key goes down or up in the next frame, as the event pump delivers it.
    void Key(const char* key, bool down) {
        keyboard->OnKey(key, down);
        Play("frames 1\n");
    }
    // One SDL event, as the pump delivers it, and the frame that follows.
    void Send(const SDL_Event& event) {
        platform->Handle(&event);
        Play("frames 1\n");
    }
    void PadButton(SDL_GameControllerButton button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = static_cast<Uint8>(button);
        Send(event);
    }
    void PadAxis(SDL_GameControllerAxis axis, float value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = static_cast<Sint16>(value * 32767);
        Send(event);
    }
    void KeyEvent(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        Send(event);
    }
    void Tap(SDL_Keycode key) {
        KeyEvent(key, true);
        KeyEvent(key, false);
    }
    game::GamePanel& Hud() {
        auto* hud = engine::FindObjectOfType<game::GamePanel>();
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
};

TEST(KeyboardControls, ArrowsAndWasdDriveEscapePauses) {
    using app::HudControl;
    struct Case {
        const char* key;
        std::optional<HudControl> control;
    };
    const Case cases[] = {
        {"LeftArrow", HudControl::Left}, {"A", HudControl::Left},     {"a", HudControl::Left},
        {"RightArrow", HudControl::Right}, {"D", HudControl::Right},  {"UpArrow", HudControl::Gas},
        {"W", HudControl::Gas},          {"DownArrow", HudControl::Brake}, {"S", HudControl::Brake},
        {"Escape", HudControl::Pause},   {"R", std::nullopt},          {"Space", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(app::KeyboardDriving::ControlFor(c.key), c.control) << c.key;
}

TEST_F(KeyboardDrivingTest, KeysHoldTheHudControlsLikeFingers) {
    ToTheMenu();
    IntoTheLevel();
    ASSERT_FALSE(HasFailure());
    game::GamePanel& hud = Hud();

    Key("W", true);
    EXPECT_EQ(hud.gasInput, 1);
    // A second key for the same control neither presses again nor lets go early.
    Key("UpArrow", true);
    Key("W", false);
    EXPECT_EQ(hud.gasInput, 1);
    Key("UpArrow", false);
    EXPECT_EQ(hud.gasInput, 0);

    // Gas and steering held together, as a mouse alone cannot.
    Key("W", true);
    Key("A", true);
    EXPECT_EQ(hud.gasInput, 1);
    EXPECT_EQ(hud.steerInput, -1);
    Key("S", true);
    EXPECT_EQ(hud.brakeInput, 1);
    for (const char* key : {"W", "A", "S"}) Key(key, false);
    EXPECT_EQ(hud.gasInput, 0);
    EXPECT_EQ(hud.steerInput, 0);
    EXPECT_EQ(hud.brakeInput, 0);
}

TEST_F(KeyboardDrivingTest, EscapePressesPauseAndKeysDoNothingWhereThereIsNoHud) {
    ToTheMenu();
    ASSERT_FALSE(HasFailure());
    for (const char* key : {"W", "Escape", "LeftArrow"}) Key(key, true);
    Play("expect panel PausePanel absent\nexpect panel MainPanel shown\n");
    for (const char* key : {"W", "Escape", "LeftArrow"}) Key(key, false);

    IntoTheLevel();
    Key("Escape", true);
    Key("Escape", false);
    Play("run 0.5\nexpect panel PausePanel shown\nexpect timescale 0\n");
    // The pause panel covers the HUD: the driving keys reach nothing under it.
    Key("W", true);
    EXPECT_EQ(Hud().gasInput, 0);
}

TEST_F(KeyboardDrivingTest, GameControllerSteersGivesGasAndBrakeAndPausesThroughTheHud) {
    ToTheMenu();
    IntoTheLevel();
    ASSERT_FALSE(HasFailure());
    game::GamePanel& hud = Hud();

    // The stick steers once pushed past half way, and lets go only well back towards the middle.
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.4f);
    EXPECT_EQ(hud.steerInput, 0);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.7f);
    EXPECT_EQ(hud.steerInput, -1);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.4f);
    EXPECT_EQ(hud.steerInput, -1);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.1f);
    EXPECT_EQ(hud.steerInput, 0);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(hud.steerInput, 1);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(hud.steerInput, 0);

    // Gas on the trigger and on A: the control is held while either is.
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
    EXPECT_EQ(hud.gasInput, 1);
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    EXPECT_EQ(hud.gasInput, 1);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(hud.gasInput, 0);
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8f);
    EXPECT_EQ(hud.brakeInput, 1);
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    PadButton(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(hud.brakeInput, 1);
    PadButton(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_EQ(hud.brakeInput, 0);

    PadButton(SDL_CONTROLLER_BUTTON_START, true);
    PadButton(SDL_CONTROLLER_BUTTON_START, false);
    Play("run 0.5\nexpect panel PausePanel shown\nexpect timescale 0\n");
}

TEST_F(KeyboardDrivingTest, EnterAndSpacePressTheTopPanelsDefaultButtonEscapeItsBackButton) {
    ToTheMenu();
    ASSERT_FALSE(HasFailure());
    Tap(SDLK_SPACE);  // the main menu's Play
    Play("until panel LevelPanel shown within 3\nrun 1\n");
    Tap(SDLK_ESCAPE);  // closes the level select
    Play("until panel LevelPanel absent within 3\nrun 1\n");

    Play("tap MainPanel.playOneBtn\n"
         "until panel LevelPanel shown within 5\n"
         "run 1\n"
         "tap LevelPanel.levelButtons[0]\n"
         "until scene GameScene within 20\n"
         "until panel MsgPanel shown within 10\n"
         "run 0.5\n");
    Tap(SDLK_RETURN);  // the mission message's Go
    Play("until panel MsgPanel absent within 2\n");
    Tap(SDLK_ESCAPE);  // in the level, with only the HUD up: pause, as before
    Play("run 0.5\nexpect panel PausePanel shown\nexpect timescale 0\n");
    Tap(SDLK_ESCAPE);  // the pause panel's back button is Resume
    Play("until panel PausePanel absent within 2\nexpect timescale 1\n");
    Tap(SDLK_ESCAPE);
    Play("run 0.5\nexpect panel PausePanel shown\n");
    Tap(SDLK_RETURN);  // and Resume is its default too
    Play("until panel PausePanel absent within 2\nexpect timescale 1\n");
}

// Enter goes from a fresh install into a level without the mouse: it agrees to the consent
// dialog, opens the level select from the menu and starts the newest level open on its page.
TEST_F(KeyboardDrivingTest, EnterAgreesToTheConsentAndStartsTheNewestOpenLevel) {
    Play("pref FirstTestValue int 1\npref TestLevels int 3\npref TestBrawns int 5\n"
         "start\nframes 1\nexpect active KPP.ppView true\n");
    Tap(SDLK_ESCAPE);  // quitting stays a deliberate click
    Play("run 0.5\nexpect active KPP.ppView true\nexpect no-call ADShowQuit\n");
    Tap(SDLK_RETURN);
    Play("expect pref \"Agree to the privacy policy\" Agreed\n"
         "until panel MainPanel shown within 15\nrun 1\n");

    Tap(SDLK_RETURN);  // the menu's Play
    Play("until panel LevelPanel shown within 3\nrun 1\n");
    Play("call LevelPanel.PageNext\nrun 0.5\n");
    Tap(SDLK_RETURN);  // every level on the second page is locked: nothing to start
    Play("run 0.5\nexpect panel LevelPanel shown\nexpect scene MainScene\n");
    Play("call LevelPanel.PagePrev\nrun 0.5\n");
    Tap(SDLK_RETURN);
    Play("expect level 3\nuntil scene GameScene within 20\n");
}

}  // namespace
