/*
 * Starts one endless rotation tween and leaves the motion to it; a derived type changes the swing
 * through the protected constructor.
 */
#include "game/level/Rotatloop.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"

namespace game {

SIREN_COMPONENT(Rotatloop, engine::NoBase) {}

void Rotatloop::Start() {
    // Y and z keep their starting angles, so only x differs between the ends.
    engine::Vec3 target = transform()->eulerAngles();
    target.x = angle_;
    const float leg = engine().random().Range(shortestLeg_, longestLeg_);
    engine::Tweens::Rotate(transform(), target, leg)
        ->SetEase(engine::Ease::Linear)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
