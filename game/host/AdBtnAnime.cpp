/*
 * Starts one endless tween that rocks the button's transform.
 */
#include "game/host/AdBtnAnime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

SIREN_COMPONENT(AdBtnAnime, engine::NoBase) {}

void AdBtnAnime::Start() {
    auto swing = engine::Tweens::NewSequence(this);
    swing->Append(engine::Tweens::Rotate(transform(), {0, 0, 20}, fadeTime)->SetEase(engine::Ease::Linear));
    // Yoyo plays every second pass backward, so out and back takes twice fadeTime.
    swing->SetLoops(-1, engine::LoopType::Yoyo);
    swing->SetRealtime(true);
}

}  // namespace game
