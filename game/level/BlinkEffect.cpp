/*
 * One endless coroutine switches the colour's alpha between 1 and 0; the object itself stays
 * active. Without a mesh renderer it ends at once.
 */
#include "game/level/BlinkEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"

namespace game {

SIREN_COMPONENT(BlinkEffect, engine::NoBase) {}

namespace {
constexpr float kHalfPeriod = 0.1f;  // game time
}

void BlinkEffect::Start() { StartCoroutine(Blink()); }

engine::Coroutine BlinkEffect::Blink() {
    engine::Ref<engine::MeshRenderer> sprite = GetComponent<engine::MeshRenderer>();
    while (sprite) {
        sprite->color = engine::Color{1, 1, 1, 1};
        co_await engine::Wait(kHalfPeriod);
        // The renderer may have gone during the wait, so it is tested again before use.
        if (!sprite) break;
        sprite->color = engine::Color{1, 1, 1, 0};
        co_await engine::Wait(kHalfPeriod);
    }
}

}  // namespace game
