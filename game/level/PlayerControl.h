#pragma once
// A walking body driven by the keyboard axes: walks at `walk`, gets one frame at `run` times that
// when left Shift goes down, and keeps its feet on the ground two units ahead of it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"

namespace game {

class PlayerControl : public engine::Component {
public:
    float walk = 0;
    float run = 1.5f;
    float speed = 10;
    engine::Vec3 dir;
    engine::Vec3 dirY;  // x and z come from the scene; y is set by the ground probe
    engine::Ref<engine::CharacterMover> characterController;
    engine::Vec3 rayOrigin;
    engine::Ray ray;

    void Start() override;
    void Update() override;
};

}  // namespace game
