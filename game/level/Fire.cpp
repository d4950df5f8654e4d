/*
 * Steps a list of particle helpers up on each frame and down on demand. Both directions test the
 * same four flags, so a quantity that a helper does not vary is left alone. Update keeps growing
 * whether or not Weaken was called, so the fire shrinks only while the weakening outpaces the
 * growth.
 */
#include "game/level/Fire.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(Fire, engine::NoBase) {
    t.Field("particles", &Fire::particles);
    t.Operation("Weaken", &Fire::Weaken);
}

void Fire::Update() {
    for (auto& helper : particles) {
        if (helper.varyAlpha) helper.IncreaseAlpha();
        if (helper.varyEmission) helper.IncreaseEmission();
        if (helper.varyIntensity) helper.IncreaseIntensity();
        if (helper.varyRange) helper.IncreaseRange();
    }
}

void Fire::Weaken() {
    for (auto& helper : particles) {
        if (helper.varyAlpha) helper.DecreaseAlpha();
        if (helper.varyEmission) helper.DecreaseEmission();
        if (helper.varyIntensity) helper.DecreaseIntensity();
        if (helper.varyRange) helper.DecreaseRange();
    }
}

}  // namespace game
