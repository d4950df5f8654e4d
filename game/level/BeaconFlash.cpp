/*
 * Start looks the two lamps up by name once, and Update then switches them as opposites; a lamp
 * that was not found is skipped.
 */
#include "game/level/BeaconFlash.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(BeaconFlash, engine::NoBase) { t.Field("period", &BeaconFlash::period); }

void BeaconFlash::Start() {
    auto find = [&](const char* name) -> engine::GameObject* {
        engine::Transform* t = transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    };
    red_ = find("LightBarRed");
    blue_ = find("LightBarBlue");
}

void BeaconFlash::Update() {
    if (period <= 0) return;
    // With period 0.5, 0.6 s leaves 0.1, below 0.25, so red is lit; 0.8 s leaves 0.3, so blue.
    bool redTurn = std::fmod(engine().time().timeSinceLevelLoad, static_cast<double>(period)) < period / 2;
    if (auto* red = red_.Get()) red->SetActive(redTurn);
    if (auto* blue = blue_.Get()) blue->SetActive(!redTurn);
}

}  // namespace game
