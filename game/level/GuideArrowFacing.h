#pragma once
// Keeps the guide arrow readable from the follow camera. The guide object above it turns to face
// the target (NewBehaviourScript, collisionscript); this arrow takes only that heading and lies in
// a plane tipped towards the camera by `tilt` degrees, so "straight on" reads as up the screen,
// "behind" as down, and its face is never seen edge-on, whichever way the target lies.
#include "engine/core/Component.h"

namespace game {

class GuideArrowFacing : public engine::Component {
public:
    float tilt = 50;  // degrees the arrow's plane is raised from the ground towards the camera

    void LateUpdate() override;
};

}  // namespace game
