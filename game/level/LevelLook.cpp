#include "game/level/LevelLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Light.h"
#include "engine/render/Camera.h"

namespace game {

SIREN_COMPONENT(LevelLook, engine::NoBase) {
    t.Field("sky", &LevelLook::sky);
    t.Field("fog", &LevelLook::fog);
    t.Field("fogStart", &LevelLook::fogStart);
    t.Field("fogEnd", &LevelLook::fogEnd);
    t.Field("headlamps", &LevelLook::headlamps);
}

SIREN_COMPONENT(Headlamps, engine::NoBase) {}

LevelLook* LevelLook::Current() { return engine::FindObjectOfType<LevelLook>(); }

// After the cameras have moved and before the frame is drawn, whichever camera is the main one
// (the intro's or the follow camera) sees this level's sky.
void LevelLook::LateUpdate() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    camera->backgroundColor = sky;
    camera->fogColor = fog;
    camera->fogStart = fogStart;
    camera->fogEnd = fogEnd;
}

void Headlamps::Update() {
    auto* light = GetComponent<engine::Light>();
    if (!light) return;
    LevelLook* look = LevelLook::Current();
    light->intensity = look ? look->headlamps : 0;
}

}  // namespace game
