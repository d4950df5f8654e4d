#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "game/level/Autopilot.h"
#include "game/level/GameController.h"
#include "game/ui/UIManager.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// The real game, headless, from a fresh install with every level open, into one level with the
// chosen vehicle; the mission message confirmed, so the player has the vehicle.
class LevelDrive {
public:
    explicit LevelDrive(float frameSeconds = game::ScenarioRunner::kFrameSeconds) {
        engine_ = std::make_unique<engine::Engine>();
        testsupport::UseStoreIn(*engine_, folder_);
        game::ScenarioOptions options;
        options.probes = app::GameProbes();
        options.frameSeconds = frameSeconds;
        runner_ = std::make_unique<game::ScenarioRunner>(*engine_, report_, std::move(options));
    }
    ~LevelDrive() {
        driver_.reset();
        runner_.reset();
        engine_.reset();
    }

    engine::Engine& engine() { return *engine_; }

    // False, with the runner's report in `why`, when a line of the script failed.
    bool Play(const std::string& script, std::string& why) {
        report_.str({});
        auto result = runner_->Run(game::ScenarioScript::Parse(script));
        why = report_.str();
        return result.failed == 0;
    }
    bool Into(int level, int vehicle, std::string& why) {
        return Play("pref \"Agree to the privacy policy\" text Agreed\n"
                    "pref FirstTestValue int 1\n"
                    "pref TestLevels int 10\n"
                    "pref TestBrawns int 10\n"
                    "pref CurrentSkinNum int " + std::to_string(vehicle) + "\n"
                    "start\n"
                    "until panel MainPanel shown within 15\n"
                    "run 1\n"
                    "tap MainPanel.playOneBtn\n"
                    "until panel LevelPanel shown within 3\n"
                    "call LevelPanel.GetClickLevelID " + std::to_string(level) + "\n"
                    "until scene GameScene within 15\n"
                    "until panel MsgPanel shown within 5\n"
                    "tap MsgPanel.okBtm\n",
                    why);
    }
    void Drive(game::Autopilot::Reflexes reflexes) {
        driver_ = std::make_unique<game::Autopilot>(*engine_, reflexes);
        driver_->SetOn(true);
    }

private:
    testsupport::ScratchFolder folder_{"siren-drive"};
    std::unique_ptr<engine::Engine> engine_;
    std::ostringstream report_;
    std::unique_ptr<game::ScenarioRunner> runner_;
    std::unique_ptr<game::Autopilot> driver_;
};

// What the renderer reads for the vehicle, frame after frame, at the display's rate: it moves in
// every frame, never back, and evenly (the issue this guards against drew the same pose in one
// frame out of six at 60 Hz and in two out of three at 144 Hz).
TEST(LevelMotion, MovingVehicleIsDrawnFurtherOnInEveryFrameAt60And144Hz) {
    for (float fps : {60.0f, 144.0f}) {
        LevelDrive drive;
        std::string why;
        ASSERT_TRUE(drive.Into(1, 0, why)) << why;
        drive.Drive(game::Autopilot::Reflexes{});
        ASSERT_TRUE(drive.Play("run 4\n", why)) << why;  // up to speed
        engine::GameObject* vehicle = game::Autopilot::PlayerVehicle();
        ASSERT_NE(vehicle, nullptr);
        std::vector<float> moved;
        engine::Vec3 last = vehicle->transform()->position();
        engine::Vec3 heading = vehicle->transform()->forward();
        for (int frame = 0; frame < 2 * static_cast<int>(fps); ++frame) {
            drive.engine().Tick(1.0f / fps);
            engine::Vec3 now = vehicle->transform()->position();
            moved.push_back(engine::Vec3::Dot(now - last, heading));
            last = now;
            heading = vehicle->transform()->forward();
        }
        for (size_t i = 1; i + 1 < moved.size(); ++i) {
            EXPECT_GT(moved[i], 0.0f) << fps << " fps, frame " << i;
            float around = (moved[i - 1] + moved[i + 1]) / 2;
            EXPECT_NEAR(moved[i], around, 0.25f * around) << fps << " fps, frame " << i;
        }
    }
}

}  // namespace

// Every shop vehicle through every level, by the built-in driver and by a test driver with a
// player's limits: it only presses the HUD's buttons, makes up its mind at most every 0.2 s and
// its thumbs follow 0.15 s later. The player must be able to win each level in time with each
// vehicle; the built-in driver, which reacts at once, keeps a fifth of the limit to spare.
class EveryLevel : public ::testing::TestWithParam<int> {};

struct LevelRun {
    bool won = false;
    float seconds = 0;  // on the level's clock, from the scene load
    std::string why;
};

LevelRun PlayLevel(int level, int vehicle, game::Autopilot::Reflexes reflexes, float limit) {
    constexpr float kFrame = 1.0f / 50.0f;  // one physics step a frame: the same game, fewer frames
    LevelDrive drive(kFrame);
    LevelRun run;
    if (!drive.Into(level, vehicle, run.why)) return run;
    drive.Drive(reflexes);
    auto panels = app::GameProbes().panel;
    auto* clock = engine::FindObjectOfType<game::GameController>();
    for (int frame = 0; frame < static_cast<int>(limit / kFrame) + 50; ++frame) {
        drive.engine().Tick(kFrame);
        if (panels(drive.engine(), "LostPanel") == game::PanelState::Shown) {
            run.why = "lost after " + std::to_string(limit - clock->timer) + " s";
            return run;
        }
        if (panels(drive.engine(), "WinPanel") == game::PanelState::Shown) {
            run.seconds = limit - clock->timer;
            run.won = true;
            return run;
        }
    }
    run.why = "neither won nor lost";
    return run;
}

TEST_P(EveryLevel, PlayerWinsInTimeAndTheBuiltInDriverWithAFifthToSpare) {
    const int vehicle = GetParam();
    const float limits[] = {130, 130, 130, 130, 200, 200, 100, 100, 50, 50};
    const game::Autopilot::Reflexes player{0.2f, 0.15f};
    for (int level = 1; level <= 10; ++level) {
        float limit = limits[level - 1];
        LevelRun builtIn = PlayLevel(level, vehicle, game::Autopilot::Reflexes{}, limit);
        LevelRun human = PlayLevel(level, vehicle, player, limit);
        std::cout << "vehicle " << vehicle << " level " << level << " (limit " << limit << " s): built-in "
                  << (builtIn.won ? std::to_string(builtIn.seconds) + " s" : builtIn.why) << ", player "
                  << (human.won ? std::to_string(human.seconds) + " s" : human.why) << "\n";
        EXPECT_TRUE(builtIn.won) << "level " << level << ": " << builtIn.why;
        EXPECT_LE(builtIn.seconds, 0.8f * limit) << "level " << level;
        EXPECT_TRUE(human.won) << "level " << level << ": " << human.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, EveryLevel, ::testing::Range(0, 6));
