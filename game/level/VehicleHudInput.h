#pragma once
// Hands the vehicle kit to the player: at every physics step in which the vehicle can be driven,
// its throttle, brake and steering are what the heads-up panel's buttons say, and the engine
// start plays its sound once through the game's sound player.
#include "engine/core/Component.h"

namespace game {

class VehicleHudInput : public engine::Component {
public:
    static constexpr const char* kEngineStartSound = "Sounds/defaultenginesounds/DefaultEngineStart";
    static constexpr float kEngineStartSeconds = 2.0f;

    void Awake() override;
};

}  // namespace game
