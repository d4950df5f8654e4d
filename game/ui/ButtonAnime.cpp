/*
 * Turns the four pointer events into short scale tweens on the button's own transform, between the
 * scale read in Start and that scale times Rate.
 */
#include "game/ui/ButtonAnime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

SIREN_COMPONENT(ButtonAnime, engine::NoBase) {
    t.Field("Rate", &ButtonAnime::Rate).Field("btnTime", &ButtonAnime::btnTime).Field("BaseScale", &ButtonAnime::BaseScale);
}

void ButtonAnime::Start() { BaseScale = transform()->localScale(); }

void ButtonAnime::OnPointerEnter(const engine::PointerEventData&) { ScaleTo(BaseScale * Rate); }

void ButtonAnime::OnPointerExit(const engine::PointerEventData&) { ScaleTo(BaseScale); }

void ButtonAnime::OnPointerDown(const engine::PointerEventData&) { ScaleTo(BaseScale * Rate); }

void ButtonAnime::OnPointerUp(const engine::PointerEventData&) { ScaleTo(BaseScale); }

// The target is worked out from BaseScale, not the current scale, so hover followed by press
// doesn't compound: with base 1 and Rate 1.15 both aim at 1.15.
void ButtonAnime::ScaleTo(engine::Vec3 scale) {
    engine::Tweens::Scale(transform(), scale, btnTime)->SetEase(engine::Ease::OutBounce)->SetRealtime(true);
}

}  // namespace game
