/*
 * Moves a character from the input axes and then corrects its height. Start fixes the walking
 * speed and finds the mover, and Update relies on both. Each frame makes a horizontal step first
 * and a vertical one after it, the second only if the probe hits something.
 */
#include "game/level/PlayerControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace game {

SIREN_COMPONENT(PlayerControl, engine::NoBase) {
    t.Field("walk", &PlayerControl::walk);
    t.Field("run", &PlayerControl::run);
    t.Field("speed", &PlayerControl::speed);
    t.Field("dir", &PlayerControl::dir);
    t.Field("dirY", &PlayerControl::dirY);
    t.Field("characterController", &PlayerControl::characterController);
    t.Field("rayOrigin", &PlayerControl::rayOrigin);
}

void PlayerControl::Start() {
    // The layout's `speed` becomes the walking speed, replacing a `walk` value set there.
    walk = speed;
    characterController = GetComponent<engine::CharacterMover>();
    if (!characterController) engine::Log::Error("PlayerControl: no CharacterMover on " + gameObject()->Path());
}

void PlayerControl::Update() {
    if (!characterController) return;  // nothing to move; Start said so
    auto& input = engine().Service<engine::Input>();
    float vertical = input.GetAxis("Vertical");
    float horizontal = input.GetAxis("Horizontal");
    // With speed 10 and run 1.5 the frame of the key press uses 15, and the next returns to 10, so
    // presses do not add up.
    speed = input.GetKeyDown("LeftShift") ? speed * run : walk;

    engine::Transform* body = transform();
    dir = body->forward() * vertical + body->right() * horizontal;
    characterController->Move(dir * speed * engine().time().deltaTime);

    rayOrigin = body->position() + body->forward() * 2.0f;
    ray = {rayOrigin, {0, -1, 0}};
    engine::RaycastHit hit;
    // With nothing below the probe there is no ground to follow: the body keeps its height.
    if (!engine::Physics::Raycast(ray, hit)) return;
    // A body at height 3 over a hit at 2.4 gets -0.6. This is a distance, not a speed, so it is
    // applied without deltaTime.
    dirY.y = hit.point.y - body->position().y;
    characterController->Move(dirY);
}

}  // namespace game
