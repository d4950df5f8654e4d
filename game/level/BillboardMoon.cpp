/*
 * Turns the object anew each frame, and leaves its rotation alone while `cam` is unset or gone.
 */
#include "game/level/BillboardMoon.h"

#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(BillboardMoon, engine::NoBase) { t.Field("cam", &BillboardMoon::cam); }

void BillboardMoon::Update() {
    if (!cam) return;
    transform()->LookAt(cam->transform()->position(), engine::Vec3::Up());
}

}  // namespace game
