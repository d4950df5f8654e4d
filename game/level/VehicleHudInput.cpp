/*
 * Connects the vehicle controller to the game by installing two callbacks on it in Awake; the
 * controller decides when they run.
 */
#include "game/level/VehicleHudInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/VehicleController.h"
#include "game/level/GamePanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(VehicleHudInput, engine::NoBase) {}

void VehicleHudInput::Awake() {
    auto* vehicle = GetComponent<engine::VehicleController>();
    // A missing controller stops the setup with the object's path, so the misplaced component can
    // be found.
    if (!vehicle) throw std::logic_error("VehicleHudInput needs a VehicleController on " + gameObject()->Path());
    vehicle->readInput = [vehicle] {
        // The panel is looked up on every call, so no pointer to an old one is kept.
        GamePanel* hud = UIManager::Instance().GetPanel<GamePanel>();
        vehicle->throttle = hud->gasInput;
        vehicle->brake = hud->brakeInput;
        vehicle->steer = hud->steerInput;
    };
    vehicle->onEngineStart = [] { BKMusic::Instance().PlaySound(kEngineStartSound, kEngineStartSeconds); };
}

}  // namespace game
