/*
 * Turns pointer callbacks and raw screen touches into six events that other code listens to. The
 * pointer callbacks arrive from the event system and run the base Selectable handling first; the
 * touches are polled in Update, hit-tested one by one and sorted by phase. Both paths end in
 * Raise, which labels the event for its listeners' caller.
 */
#include "game/level/GameButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace game {

SIREN_COMPONENT(GameButton, engine::Selectable) {
    t.Field("onPointerDown", &GameButton::onPointerDown);
    t.Field("onPointerUp", &GameButton::onPointerUp);
    t.Field("onPointerEnter", &GameButton::onPointerEnter);
    t.Field("onTouchDown", &GameButton::onTouchDown);
    t.Field("onTouchDrag", &GameButton::onTouchDrag);
    t.Field("onTouchUp", &GameButton::onTouchUp);
    t.Field("image", &GameButton::image);
}

void GameButton::Start() {
    // Room for the hit from the start, so the first touch of a run takes nothing from the heap.
    raycastResults.reserve(1);
    // An image assigned in the template wins, then one already on this object; a new one is added
    // only when both are missing.
    if (image) return;
    image = GetComponent<engine::ui::Image>();
    if (!image) image = gameObject()->AddComponent<engine::ui::Image>();
}

void GameButton::Update() {
    Selectable::Update();
    for (const engine::Touch& touch : engine().Service<engine::Input>().touches()) {
        // The position is tested anew on each frame, so a finger that slides onto the control
        // raises onTouchDrag without an onTouchDown before it.
        if (!TouchIsOnMe(touch.position)) continue;
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                Raise(onTouchDown, "onTouchDown");
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                Raise(onTouchDrag, "onTouchDrag");
                break;
            // Every phase other than the three above counts as the end of the touch.
            default:
                Raise(onTouchUp, "onTouchUp");
                break;
        }
    }
}

bool GameButton::TouchIsOnMe(const engine::Vec2& position) {
    eventData.position = position;
    engine().Service<engine::PointerSystem>().RaycastTopmost(eventData.position, raycastResults);
    // The empty test must come first: with nothing under the finger there is no front element to
    // read.
    return !raycastResults.empty() && raycastResults.front().gameObject->name() == gameObject()->name();
}

void GameButton::OnPointerDown(const engine::PointerEventData& data) {
    Selectable::OnPointerDown(data);
    Raise(onPointerDown, "onPointerDown");
}

void GameButton::OnPointerUp(const engine::PointerEventData& data) {
    Selectable::OnPointerUp(data);
    Raise(onPointerUp, "onPointerUp");
}

void GameButton::OnPointerEnter(const engine::PointerEventData& data) {
    Selectable::OnPointerEnter(data);
    Raise(onPointerEnter, "onPointerEnter");
}

void GameButton::Raise(const engine::UIEvent<>& event, const char* name) {
    // The label is passed as a function, so the object's path is put together only if Invoke calls
    // it.
    event.Invoke([this, name] { return "GameButton." + std::string(name) + " on " + gameObject()->Path(); });
}

}  // namespace game
