#pragma once
// A running game for the level scenes: its own preference file, the silent audio output, the
// sound player and the host receiver that outlive scene loads, and the scenes of a level run.
// tests/game/level/assets holds a small level scene (ten bare levels, three bare vehicles, the
// kit's camera and canvas) in place of the real one, and an empty menu scene.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "game/level/VehicleHudInput.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace leveltest {

namespace fs = std::filesystem;

class LevelTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreIn(engine, dir);
        engine.resources().Mount(fs::path(SIREN_TESTS_DIR) / "game/level/assets");
        engine.scenes().SetBuildList({"MainScene", "LoadScene", "LoadHomeScene", "GameScene"});
        out = &engine.Service<engine::AudioService>().UseNull();
        engine::DontDestroyOnLoad(CreateReceiver()->gameObject());
        testsupport::CreateSoundPlayerWithMusic();
        Frames(1);
    }

    game::UIManager& ui() { return game::UIManager::Instance(); }
    game::BrawnManager& progress() { return game::BrawnManager::Instance(); }

    // Loads the level scene for `level` and runs the frame in which its components start.
    void EnterLevel(int level) {
        progress().tempLevelId = level;
        engine.scenes().LoadScene("GameScene");
        Frames(2);
    }

    template <class T>
    bool Shown() {
        auto* panel = ui().Find(game::UIManager::KeyOf<T>());
        return panel && panel->gameObject()->activeSelf();
    }

    // A finger goes down or up at the centre of the element, through the pointer system.
    void Press(engine::Component* element, int finger = 0) {
        engine.Service<engine::Input>().QueuePointerDown(finger, CentreOf(element));
        Frames(1);
    }
    void Release(engine::Component* element, int finger = 0) {
        engine.Service<engine::Input>().QueuePointerUp(finger, CentreOf(element));
        Frames(1);
    }
    static engine::Vec2 CentreOf(engine::Component* element) {
        return engine::ScreenCenterOf(element->gameObject()->rectTransform());
    }

    // A flat floor `size` metres across and an ambulance-sized vehicle on it, inactive so a test
    // can add its own parts first, driven from the heads-up panel.
    engine::GameObject* CreateHudDrivenVehicleOnAFloor(float size) {
        auto* floor = engine::GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->size = {size, 1, size};
        auto* car = engine::GameObject::Create("Vehicle0");
        car->SetActive(false);
        car->transform()->SetPosition({0, 0.2f, 0});
        car->AddComponent<engine::Rigidbody>()->mass = 1500;
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->size = {1.8f, 1.5f, 4.2f};
        box->center = {0, 1.25f, 0};
        auto* kit = car->AddComponent<engine::VehicleController>();
        kit->wheelPositions = {{-0.8f, 0.75f, 1.4f}, {0.8f, 0.75f, 1.4f}, {-0.8f, 0.75f, -1.4f}, {0.8f, 0.75f, -1.4f}};
        kit->wheelRadius = 0.35f;
        car->AddComponent<game::VehicleHudInput>();
        return car;
    }

    int Plays(const char* clip) const { return static_cast<int>(out->PlaysOf(clip).size()); }
    int HostCalls(const std::string& method, const std::string& argument) const {
        int n = 0;
        for (const auto& call : host.Calls()) n += call.method == method && call.argument == argument;
        return n;
    }

    testsupport::ScratchFolder dir{"siren-level"};
    engine::NullAudioBackend* out = nullptr;
};

}  // namespace leveltest
