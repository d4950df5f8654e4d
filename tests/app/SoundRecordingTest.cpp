// What a player hears, recorded: the game plays the menu, a level and its win in real time with
// the real mixer on SDL's disk audio driver, and the recording is measured. SIREN_SOUND_RECORDING
// names a file to keep the recording in (raw signed 16-bit stereo at 44.1 kHz) for listening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameProbe.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/physics/VehicleController.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"
#include "tests/engine/audio/SoundAnalysis.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

struct Window {
    long long from = 0, to = 0;  // frames of the recording
    double Seconds(long long frame) const { return static_cast<double>(frame) / 44100.0; }
};

TEST(SoundRecordingTest, MenuLevelAndWinMixWithoutClippingOrOffsetInStereoAndTheEngineRevs) {
    const testsupport::ScratchFolder folder{"siren-sound"};
    const char* keep = std::getenv("SIREN_SOUND_RECORDING");
    const fs::path raw = keep ? fs::path(keep) : folder / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    Window menu, idle, full;
    std::vector<std::pair<long long, float>> rpm;  // (frame of the recording, revolutions)
    {
        engine::Engine engine;
        testsupport::UseStoreIn(engine, folder);
        std::ostringstream report;
        game::ScenarioOptions options;
        options.probes = app::GameProbes();
        game::ScenarioRunner runner(engine, report, std::move(options));
        auto& audio = engine.Service<engine::AudioService>();
        if (!audio.UseDevice()) GTEST_SKIP() << "SDL's disk audio driver does not open here";
        auto* device = dynamic_cast<engine::OpenAlBackend*>(&audio.backend());
        ASSERT_NE(device, nullptr);
        // The runner's frames are 1/60 s of game time; here they also take that long, so what
        // the device plays lines up with what the game does.
        runner.loop().paced = true;
        auto play = [&](const std::string& script) {
            report.str({});
            auto result = runner.Run(game::ScenarioScript::Parse(script));
            ASSERT_EQ(result.failed, 0) << report.str();
        };
        auto mark = [&] { return device->framesMixed(); };

        play("pref \"Agree to the privacy policy\" text Agreed\n"
             "start\n"
             "until panel MainPanel shown within 20\n"
             "run 0.5\n");
        menu.from = mark();
        play("run 2\n");
        menu.to = mark();
        play("tap MainPanel.playOneBtn\n"
             "until panel LevelPanel shown within 5\n"
             "tap LevelPanel.levelButtons[0]\n"
             "until scene GameScene within 20\n"
             "until panel MsgPanel shown within 10\n"
             "run 0.5\n"
             "tap MsgPanel.okBtm\n"
             // The music rests while the engine is measured, so the pitch read is the engine's.
             "call BKMusic.StopMusic\n"
             "run 1.5\n");
        idle.from = mark() - 44100 / 2;
        idle.to = mark();
        auto* vehicle = engine::FindObjectOfType<engine::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
        play("autopilot on\n");
        for (int i = 0; i < 20; ++i) {
            play("run 0.2\n");
            rpm.emplace_back(mark(), vehicle->engineRpm());
        }
        play("autopilot off\n"
             "call BKMusic.PlayMusic Sounds/DriveMusic\n"
             "visit collide1\nframes 2\nvisit collide2\nframes 2\n"
             "visit collide1\nframes 2\nvisit collide2\n"
             "until panel WinPanel shown within 5\n"
             "run 2\n");
        // The half second after the highest revolutions were read.
        auto top = std::max_element(rpm.begin(), rpm.end(), [](auto& a, auto& b) { return a.second < b.second; });
        ASSERT_NE(top, rpm.end());
        EXPECT_GT(top->second, vehicle->idleRpm * 2.5f) << "the autopilot should have the engine well above idle";
        full.from = top->first - 44100 / 4;
        full.to = top->first + 44100 / 4;
        audio.UseNull();  // closes the device, and with it the recording
    }

    std::ifstream in(raw, std::ios::binary);
    std::vector<std::int16_t> samples((fs::file_size(raw)) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    auto recording = enginetest::Stereo::FromInterleaved(samples, 44100);
    ASSERT_GT(recording.seconds(), 10.0);

    auto whole = enginetest::Measure(recording);
    EXPECT_LT(whole.peakDbfs, -0.3) << "the output must never reach full scale";
    EXPECT_LT(std::abs(whole.dcLeft), 0.005);
    EXPECT_LT(std::abs(whole.dcRight), 0.005);
    auto menuLevels = enginetest::Measure(recording.Slice(menu.Seconds(menu.from), menu.Seconds(menu.to)));
    EXPECT_GT(menuLevels.peakDbfs, -20.0) << "the menu theme is playing";
    EXPECT_GT(menuLevels.sideToMid, 0.05) << "left and right differ";

    auto idleSound = recording.Slice(idle.Seconds(idle.from), idle.Seconds(idle.to));
    auto fullSound = recording.Slice(full.Seconds(full.from), full.Seconds(full.to));
    double ratio = enginetest::PitchRatio(idleSound.left, fullSound.left, 44100, 25, 450);
    EXPECT_GT(ratio, 1.3) << "the engine's pitch rises from idle to full throttle";

    RecordProperty("peak_dbfs", std::to_string(whole.peakDbfs));
    RecordProperty("dc_left", std::to_string(whole.dcLeft));
    RecordProperty("dc_right", std::to_string(whole.dcRight));
    RecordProperty("menu_side_to_mid", std::to_string(menuLevels.sideToMid));
    RecordProperty("engine_pitch_ratio", std::to_string(ratio));
    RecordProperty("seconds", std::to_string(recording.seconds()));
}

}  // namespace
