#pragma once
// A marker that follows the pointer over the ground: where the view ray through the pointer meets
// an object named "ground", the marker stands at a fixed height above that point.
#include "engine/core/Component.h"

namespace game {

class ReticleMovement : public engine::Component {
public:
    static constexpr float kHeight = 5.0f;

    void Update() override;
};

}  // namespace game
