/*
 * Writes gas, brake and steering into a shown GamePanel and checks what comes out at the car: the
 * controller's own values, the engine start sound and the labels of a KitCanvas. The fixture
 * builds the car, shows the panel and runs one frame; each test then activates the car itself, so
 * the panel is already up by then. Frames have to run between a write to the panel and a read from
 * the controller, because they carry the values over.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KitCanvas.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "game/level/GamePanel.h"
#include "game/level/VehicleHudInput.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using engine::GameObject;

// An ambulance on a flat floor, driven from the heads-up panel.
class VehicleHudInputTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        car = CreateHudDrivenVehicleOnAFloor(400);
        kit = car->GetComponent<engine::VehicleController>();
        hud = ui().ShowPanel<game::GamePanel>();
        Frames(1);
    }
    GameObject* car = nullptr;
    engine::VehicleController* kit = nullptr;
    game::GamePanel* hud = nullptr;
};

TEST_F(VehicleHudInputTest, TheKitTakesThePanelsValuesAtEveryPhysicsStep) {
    car->SetActive(true);
    struct Case {
        float gas, brake, steer;
    };
    for (Case c : {Case{1, 0, -1}, Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        hud->gasInput = c.gas;
        hud->brakeInput = c.brake;
        hud->steerInput = c.steer;
        Frames(2);  // at least one physics step
        EXPECT_EQ(kit->throttle, c.gas);
        EXPECT_EQ(kit->brake, c.brake);
        EXPECT_EQ(kit->steer, c.steer);
    }
    // Held back, the vehicle ignores the panel.
    kit->controllable = false;
    // The last case left the throttle at 0, so a 1 getting through from the panel would show here.
    hud->gasInput = 1;
    Frames(3);
    EXPECT_EQ(kit->throttle, 0);
}

TEST_F(VehicleHudInputTest, TheEngineStartSoundPlaysOnceAndGoesAfterTwoSeconds) {
    car->SetActive(true);
    Frames(2);
    EXPECT_TRUE(kit->engineRunning());
    EXPECT_EQ(Plays(game::VehicleHudInput::kEngineStartSound), 1);
    auto sounds = [] { return GameObject::FindGameObjectsWithTag("TempSounds").size(); };
    EXPECT_EQ(sounds(), 1u);
    // The sound is at most two frames old here: 1.8 s more keeps it short of two seconds, and the
    // next 0.4 s takes it to about 2.2 s.
    RunSeconds(1.8f);
    EXPECT_EQ(sounds(), 1u);
    RunSeconds(0.4f);
    EXPECT_EQ(sounds(), 0u);
    hud->gasInput = 1;
    RunSeconds(1);
    EXPECT_EQ(Plays(game::VehicleHudInput::kEngineStartSound), 1);
}

TEST_F(VehicleHudInputTest, TheDashboardShowsTheDrivenVehiclesSpeedAndGear) {
    auto* canvas = GameObject::Create("KitCanvas", nullptr, true);
    auto* speed = GameObject::Create("Speed", canvas->transform(), true)->AddComponent<engine::Text>();
    auto* gear = GameObject::Create("Gear", canvas->transform(), true)->AddComponent<engine::Text>();
    auto* dash = canvas->AddComponent<engine::KitCanvas>();
    dash->speedText = speed;
    dash->gearText = gear;
    car->SetActive(true);
    hud->gasInput = 1;
    RunSeconds(6);
    // The label holds whole km/h rounded to the nearest, so 52.6 reads "53 km/h".
    EXPECT_EQ(speed->text, std::to_string(static_cast<int>(std::lround(kit->speedKmh()))) + " km/h");
    EXPECT_GT(kit->speedKmh(), 40);
    EXPECT_EQ(gear->text, std::to_string(kit->gear()));
    EXPECT_GT(kit->gear(), 1);
    hud->gasInput = 0;
    hud->brakeInput = 1;
    RunSeconds(8);  // stops, then backs up on the held brake
    EXPECT_EQ(gear->text, "R");
}

}  // namespace
