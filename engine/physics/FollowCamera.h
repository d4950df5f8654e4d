#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

// The vehicle kit's chase camera: keeps its own object behind and above the target (behind = along
// the target's heading on the ground plane), eases towards that place and looks at the target.
// It follows game time, so it holds still while the game is paused.
class FollowCamera : public Component {
public:
    Ref<Transform> target;
    float distance = 7.0f;
    float height = 3.0f;
    float lookHeight = 1.0f;  // looks at this point above the target's origin
    float smoothing = 5.0f;   // how fast it closes the gap, per second; 0 snaps

    // Jumps to the resting place at once (after a teleport of the target).
    void Snap();
    void LateUpdate() override;

private:
    Vec3 DesiredPosition();
    bool placed_ = false;
    Vec3 heading_{0, 0, 1};
};

}  // namespace engine
