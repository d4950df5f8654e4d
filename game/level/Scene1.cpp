/*
 * Runs a tween and a coroutine side by side: the tween moves the vehicle and sends `load`, the
 * coroutine swaps the characters.
 */
#include "game/level/Scene1.h"

#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"

namespace game {

SIREN_COMPONENT(Scene1, engine::NoBase) {
    t.Field("car", &Scene1::car);
    t.Field("man", &Scene1::man);
    t.Field("man2", &Scene1::man2);
}

namespace {
// Where the vehicle stops, relative to its parent; its height stays.
constexpr float kParkX = 0.8786774f;
constexpr float kParkZ = -3.92f;
}  // namespace

void Scene1::Start() { StartCoroutine(Intro()); }

engine::Coroutine Scene1::Intro() {
    engine::Transform* carTransform = car->transform();
    engine::Vec3 park = carTransform->localPosition();
    park.x = kParkX;
    park.z = kParkZ;
    // The callback runs a second later, so it tests the reference in case the object is gone.
    engine::Ref<engine::GameObject> self = gameObject();
    engine::Tweens::LocalMove(carTransform, park, 1)->SetEase(engine::Ease::Linear)->OnComplete([self] {
        if (self) self->SendMessage("load");
    });
    // This wait equals the slide's length but is timed separately; nothing here orders the swap
    // against `load`.
    co_await engine::Wait(1);
    man->SetActive(false);
    man2->SetActive(true);
}

}  // namespace game
