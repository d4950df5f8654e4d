/*
 * Plays a fixed list of scenario scripts in order against one engine, printing a line before each,
 * and stops at the first stage that fails. The stages share a single ScenarioRunner, so each one
 * picks up the game where the one before it left off. The runner writes its report into a string
 * stream, and only the failure lines in it are shown to the user. With a window, a ScenarioView is
 * tied to the runner's loop and can end the run early.
 */
#include "app/Autoplay.h"

#include <memory>
#include <sstream>

#include "app/GameProbe.h"
#include "app/ScenarioView.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"

namespace app {

// The order matters: only the first script starts the game, and a later one taps what an earlier
// one waited for, such as the level select whose first button opens level 1.
std::vector<AutoplayStage> AutoplayStages() {
    return {
        {"the consent dialog is up; agreeing to the privacy policy",
         "start\n"
         "until active KPP.ppView true within 5\n"
         "run 1\n"
         "tap /Gate/Consent/Window/Body/Buttons/AgreeBtn\n"
         "expect pref \"Agree to the privacy policy\" Agreed\n"
         "expect call onEnterGame\n"},
        {"health advice, then the start screen loads the menu",
         "until scene StartScene within 5\n"
         "until panel MainPanel shown within 15\n"
         "run 1\n"},
        {"opening the level select",
         "tap MainPanel.playOneBtn\n"
         "until panel LevelPanel shown within 5\n"
         "run 1\n"},
        {"starting level 1 (one stamina point)",
         "tap LevelPanel.levelButtons[0]\n"
         "expect level 1\n"
         "until scene GameScene within 20\n"
         "until panel GamePanel shown within 10\n"},
        {"the mission message: tapping Go, as a player would",
         "until panel MsgPanel shown within 10\n"
         "run 0.5\n"
         "tap MsgPanel.okBtm\n"
         "until panel MsgPanel absent within 3\n"},
        {"driving: the built-in driver steers through the HUD buttons",
         "autopilot on\n"
         "until panel WinPanel shown within 240\n"
         "run 1.5\n"
         "expect panel WinPanel shown\n"},
    };
}

namespace {

// One stage through the runner; the runner's own report goes to `report`.
bool Play(game::ScenarioRunner& runner, const std::string& script, std::ostringstream& report) {
    // Emptied before each stage, so after a failure the report holds the lines of this stage
    // alone.
    report.str({});
    return runner.Run(game::ScenarioScript::Parse(script)).failed == 0;
}

// Copies only the lines that begin with FAIL; the rest of the report is dropped.
void Indented(std::ostream& out, const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("FAIL")) out << "    " << line << "\n";
}

}  // namespace

int RunAutoplay(engine::Engine& engine, engine::Window* window, std::ostream& out) {
    std::ostringstream report;
    game::ScenarioOptions options;
    options.probes = GameProbes();
    game::ScenarioRunner runner(engine, report, std::move(options));
    std::unique_ptr<ScenarioView> view;
    if (window) {
        view = std::make_unique<ScenarioView>(engine, runner.loop(), *window, ScenarioView::Pace::Watched);
        // Watched, it is played in real time, so it is heard too (the runner starts silent).
        engine.Service<engine::AudioService>().UseDevice();
    }

    // A local copy, because the first script may get a line put in front of it: a 1280 by 720
    // drawable makes it begin with "screen 1280 720", followed by "start".
    auto stages = AutoplayStages();
    // Watched, the game is laid out for the window it is shown in.
    if (window)
        stages.front().script = "screen " + std::to_string(window->drawableWidth()) + " " +
                                std::to_string(window->drawableHeight()) + "\n" + stages.front().script;
    for (const AutoplayStage& stage : stages) {
        out << "autoplay: " << stage.says << "\n" << std::flush;
        bool passed = Play(runner, stage.script, report);
        // Asked before the result is looked at, so a closed window is reported as such and not as
        // a failed stage.
        if (view && view->closeRequested()) {
            out << "autoplay: the window was closed\n";
            return 1;
        }
        if (!passed) {
            Indented(out, report.str());
            out << "autoplay: stopped; level 1 was not won\n";
            return 1;
        }
    }
    // The cast drops the fraction, so 83.9 seconds are printed as 83.
    out << "autoplay: level 1 won after " << static_cast<int>(engine.time().timeSinceLevelLoad) << " s in the level\n";
    return 0;
}

}  // namespace app
