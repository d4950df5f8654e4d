#pragma once
// A heads-up driving control. It reports the UI event system's presses, entries and releases,
// and also follows the screen touches itself, so several fingers can each hold a control.
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Object.h"

namespace game {

class GameButton : public engine::Selectable {
public:
    engine::UIEvent<> onPointerDown;
    engine::UIEvent<> onPointerUp;
    engine::UIEvent<> onPointerEnter;
    engine::UIEvent<> onTouchDown;
    engine::UIEvent<> onTouchDrag;
    engine::UIEvent<> onTouchUp;
    // The control's picture; one is added when the template has none, so the control can be hit.
    engine::Ref<engine::ui::Image> image;
    engine::PointerEventData eventData;
    std::vector<engine::RaycastResult> raycastResults;

    void Start() override;
    void Update() override;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerEnter(const engine::PointerEventData& data) override;

private:
    // A touch counts for this control when the topmost element under it bears the control's name.
    bool TouchIsOnMe(const engine::Vec2& position);
    void Raise(const engine::UIEvent<>& event, const char* name);
};

}  // namespace game
