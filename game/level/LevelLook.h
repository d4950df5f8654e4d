#pragma once
// A level's weather and time of day: the sky the cameras clear to, the fog that hides the far
// end of the map, and how bright the player's headlamps burn. It sits on the level's root, so
// only the level being played sets it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class LevelLook : public engine::Component {
public:
    engine::Color sky{0.55f, 0.74f, 0.92f, 1};
    engine::Color fog{0.55f, 0.74f, 0.92f, 1};
    float fogStart = 120;
    float fogEnd = 420;
    float headlamps = 0;  // point-light intensity of the vehicle's headlamps; 0 in daylight

    // The level being played, or nullptr outside a level.
    static LevelLook* Current();

    void LateUpdate() override;
};

// On the vehicle's headlamp light: as bright as the level asks.
class Headlamps : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
